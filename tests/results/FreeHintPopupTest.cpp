/*
 * Opens the free hint offer on its own and checks how many hints its video and its claim button
 * add to the player's 5, and whether the offer closes. Every case boots afresh, sets the remote
 * count before the window spawns, presses a button and lets time pass before reading the record. A
 * completed video is worth a fixed 4 hints, while the claim follows the remote count.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "results/FreeHintPopup.h"
#include "results/LostLevelFixture.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using platform::RewardedVideoOutcome;

using FreeHintPopupTest = lostlevel::LostLevelTest;

TEST_F(FreeHintPopupTest, TheVideoGrantsFourHintsAndTheClaimTheRemoteCountOnce) {
    struct Case {
        const char* what;
        bool video;
        // Used by the video cases only; the claim case never ends a video.
        RewardedVideoOutcome outcome;
        int hintsAdded;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"video", true, RewardedVideoOutcome::Completed, 4, true},
        {"video closed early", true, RewardedVideoOutcome::ClosedEarly, 0, false},
        {"claim", false, RewardedVideoOutcome::Completed, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // 3 differs from the video's 4, so a mix-up of the two amounts would show in the total.
        config->free_hint_count = 3;
        H().WriteWindow("FreeHintPopup", {{{"type", "FreeHintPopup"}}});
        GameObject* window = H().Stack().SpawnUIScreen("FreeHintPopup", false, true);
        ASSERT_NE(window, nullptr);
        auto* offer = window->GetComponent<FreeHintPopup>();
        OpenGate();
        // Another placement's completed video grants nothing here.
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::BoostPopup);
        // Even the offer's own placement grants nothing while no video was asked for through its
        // button, so the total is still 5 below.
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::FreeHintPopup);
        H().Advance(1.0);
        EXPECT_EQ(Record()._TotalHints, 5);
        if (c.video) {
            offer->OnGetItFreeButtonPressed();
            H().Advance(0.3);
            EndVideo(c.outcome);
        } else {
            // The second press must add nothing: the total becomes 5 + 3 = 8, not 11.
            offer->OnClaimButtonPressed();
            offer->OnClaimButtonPressed();
            H().Advance(0.3);
        }
        H().Advance(0.5);
        EXPECT_EQ(Record()._TotalHints, 5 + c.hintsAdded);
        EXPECT_EQ(H().TopWindowName() != "FreeHintPopup", c.closed);
    }
}

// The claim grants the remote count as it is: 0 grants nothing, and a count below 0 takes no
// hints away.
TEST_F(FreeHintPopupTest, TheClaimGrantsTheRemoteCountAsItIs) {
    struct Case {
        int count;
        int hintsAdded;
    };
    // A count of -2 must leave the total at 5, not lower it to 3, and the offer closes even when
    // nothing is granted.
    for (const Case& c : std::vector<Case>{{0, 0}, {-2, 0}, {2, 2}}) {
        SCOPED_TRACE(c.count);
        Boot();
        config->free_hint_count = c.count;
        H().WriteWindow("FreeHintPopup", {{{"type", "FreeHintPopup"}}});
        GameObject* window = H().Stack().SpawnUIScreen("FreeHintPopup", false, true);
        ASSERT_NE(window, nullptr);
        auto* offer = window->GetComponent<FreeHintPopup>();
        OpenGate();
        offer->OnClaimButton();
        H().Advance(0.5);
        EXPECT_EQ(Record()._TotalHints, 5 + c.hintsAdded);
        EXPECT_NE(H().TopWindowName(), "FreeHintPopup") << "the claim closes the offer";
    }
}

}  // namespace
