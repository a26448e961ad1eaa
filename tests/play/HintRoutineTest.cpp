/*
 * Checks the hint itself: which difference it points at, when it is charged, and how it affects
 * the wait for a free hint. The fixture builds a level screen with three patches and a player
 * record, and the tests call HintShow directly or find patches as the player would. Time moves
 * only when a test advances the harness, so a check can fall before, during or after the pointer's
 * movement. The level choice and mode are static and outlive a screen, which is why they are set
 * for each new screen and put back at the end.
 */
#include "play/HintRoutine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "home/MainMenu.h"
#include "play/FreeHintTimer.h"
#include "play/LevelScreenFixture.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

using engine::GameObject;
using levelscreen::LevelScreen;

namespace {

// A level screen built in code with three patches, a pointer template and the player's record.
class HintRoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetMode(GameModes::RegularMode);
    }
    // A new harness and screen, for each case of a table.
    void Fresh() {
        // The screen was built on the harness, so it goes first; resetting the harness before it
        // would leave the screen holding a reference to a destroyed game.
        level_.reset();
        harness_.reset();
        harness_ = std::make_unique<engine::GameHarness>();
        level_ = std::make_unique<LevelScreen>(*harness_);
        screen = level_->screen;
        level_->Place(
            {{"a_1_e", {-150.0f, 0.0f}}, {"a_2_e", {0.0f, 100.0f}}, {"a_3_e", {150.0f, -80.0f}}});
        GameObject* pointer = levelscreen::Box("hintAnimationTemplate", screen->gameObject(),
                                               {40.0f, 40.0f}, {}, false);
        pointer->SetActive(false);
        screen->hintAnimationTemplate() = pointer;
        // This 10 is the full wait in seconds that the last-hint test expects to see again as
        // 10.0.
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>()->free_hint_timer = 10;
        record = std::make_shared<LevelImageData>();
        record->levelNo = 2;
        LevelSelection::SelectLevel(record);
        Profile()._UserProfileData = std::make_unique<UserProfileData>();
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        // No wait is running at the start; tests that need one set this to false themselves.
        Profile().isHintDone = true;
    }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    engine::GameHarness& H() { return *harness_; }
    void SetHints(int hints) { Profile()._UserProfileData->_TotalHints = hints; }
    // Finds `name` as the player does, and lets its marks settle.
    void Find(const std::string& name) {
        // The find is made by a direct call rather than a tap, so it works for whichever patch
        // name a case lists.
        screen->otherPlayerPutQJV(name, true, false);
        H().Advance(1.0);
    }
    engine::Vector3 WorldOf(const std::string& patch) const {
        return screen->parent_1()->FindChild(patch)->rect().Position();
    }

    // Members are destroyed in reverse order, so level_ goes before the harness_ it was built on.
    // Keep this order of declaration.
    std::unique_ptr<engine::GameHarness> harness_;
    std::unique_ptr<LevelScreen> level_;
    // Points into level_ and is valid only until the next Fresh, which sets it again.
    Gameplay* screen = nullptr;
    std::shared_ptr<LevelImageData> record;
};

TEST_F(HintRoutineTest, TheHintPointsAtTheModesUnfoundDifferenceAndIsChargedOnce) {
    struct Case {
        const char* what;
        GameModes mode;
        std::vector<std::string> foundFirst;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"regular: the first unfound in child order", GameModes::RegularMode, {"a_1_e"}, "a_2_e"},
        {"night: the same rule", GameModes::NightMode, {"a_1_e", "a_2_e"}, "a_3_e"},
        {"speed: the current slot, not the first unfound", GameModes::SpeedMode, {}, "a_3_e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LevelSelection::SetMode(c.mode);
        // The list and slot are set in every case, also where the mode should ignore them. Slot 1
        // of this list is a_3_e, while the first unfound patch would be a_1_e, so the speed case
        // can tell the two rules apart.
        screen->speedModeDifferencesList() = {"a_2_e", "a_3_e", "a_1_e"};
        screen->speedModeCurrentAttempt() = 1;
        for (const std::string& name : c.foundFirst)
            Find(name);
        SetHints(3);
        screen->HintShow();
        EXPECT_EQ(screen->currentShowhintDifferenceName(), c.target);
        // No time has passed since HintShow, so the charge from 3 to 2 has to happen within the
        // call itself.
        EXPECT_EQ(Profile().GetTotalHint(), 2) << "charged when the pointer starts";
        ASSERT_TRUE(screen->hintAnimationObj());
        // The extra 0.1 s lets the pointer finish its move before its position is compared with
        // the patch.
        H().Advance(HintRoutine::kPointerMove + 0.1);
        EXPECT_TRUE(screen->hintAnimationObj()->ActiveSelf());
        const engine::Vector3 at = screen->hintAnimationObj()->rect().Position();
        EXPECT_NEAR(at.x, WorldOf(c.target).x, 0.5f);
        EXPECT_NEAR(at.y, WorldOf(c.target).y, 0.5f);
        H().Advance(3.0);
        EXPECT_EQ(Profile().GetTotalHint(), 2) << "the dimming charges nothing more";
    }
}

// With nothing found yet, a_1_e is the first unfound patch and so the hint's own target. Tapping
// it 0.2 s into the move must not refund the hint or charge it again: the balance goes from 2 to 1
// and stays there after the remaining animations.
TEST_F(HintRoutineTest, AFindWhileThePointerMovesEndsTheHintChargedExactlyOnce) {
    SetHints(2);
    screen->HintShow();
    H().Advance(0.2);  // the pointer is on its way
    ASSERT_TRUE(H().Tap(LevelScreen::Path(false, "a_1_e")));
    H().Advance(3.5);
    EXPECT_EQ(Profile().GetTotalHint(), 1);
    EXPECT_FALSE(screen->hintAnimationObj()) << "the find removes the pointer";
    EXPECT_TRUE(screen->currentShowhintDifferenceName().empty());
    EXPECT_EQ(level_->MarkCount("a_1_e"), 4);
    EXPECT_EQ(screen->correctAttemptCount(), 1);
}

TEST_F(HintRoutineTest, AHintWithNoTargetChangesNeitherTheBalanceNorTheFreeHintTimer) {
    struct Case {
        const char* what;
        GameModes mode;
        int slot;
        bool findAll;
    };
    const std::vector<Case> cases = {
        {"every difference found", GameModes::RegularMode, 0, true},
        {"the speed slot is past the list", GameModes::SpeedMode, 7, false},
        {"the speed slot's difference is found", GameModes::SpeedMode, 0, true},
    };
    for (const Case& c : cases) {
        // Both balances are needed because a charge would act differently on the timer: spending
        // the only hint starts a full wait, while spending one of two stops the running wait.
        for (int held : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", hints held " + std::to_string(held));
            Fresh();
            LevelSelection::SetMode(c.mode);
            screen->speedModeDifferencesList() = {"a_2_e"};
            // Slot 7 lies far beyond the one-entry list and must be handled without a target. Slot
            // 0 is valid but names a_2_e, which the last case has already found.
            screen->speedModeCurrentAttempt() = c.slot;
            if (c.findAll)
                for (const char* name : {"a_1_e", "a_2_e", "a_3_e"})
                    Find(name);
            SetHints(held);
            // A wait is running with 4 s left.
            Profile().isHintDone = false;
            // 1000 is a marker value: if the refused hint restarted the wait, this end time would
            // no longer match.
            screen->endHintTime() = 1000.0f;
            screen->hintTimeDifference() = 4.0f;
            screen->HintShow();
            EXPECT_EQ(Profile().GetTotalHint(), held);
            EXPECT_FALSE(Profile().isHintDone) << "the running wait goes on";
            EXPECT_EQ(screen->endHintTime(), 1000.0f);
            EXPECT_FALSE(screen->hintAnimationObj());
            EXPECT_TRUE(screen->currentShowhintDifferenceName().empty());
        }
    }
}

TEST_F(HintRoutineTest, TheLastHintStartsAFullWaitAndAnyOtherStopsTheRunningOne) {
    SetHints(2);
    // A wait is made to run although two hints are held, so that the first hint has something to
    // stop.
    Profile().isHintDone = false;
    screen->HintShow();
    EXPECT_TRUE(Profile().isHintDone) << "with hints left the wait stops";
    // Finding the pointed-at patch ends the first hint; otherwise its pointer would still be
    // showing when the second is asked for.
    Find("a_1_e");
    screen->HintShow();
    EXPECT_EQ(Profile().GetTotalHint(), 0);
    EXPECT_FALSE(Profile().isHintDone) << "the last hint starts the wait";
    EXPECT_FLOAT_EQ(screen->hintTimeDifference(), 10.0f);
    EXPECT_FLOAT_EQ(Profile().remainingHintTime, 10.0f);
}

TEST_F(HintRoutineTest, AHintWhileZoomedAnnouncesItBeforeThePointerExists) {
    // Scaling the picture's parent to 2 is what makes the level count as zoomed here.
    screen->parent_2()->Parent()->rect().SetLocalScale({2.0f, 2.0f, 1.0f});
    SetHints(1);
    // Starts as true so that the later check for false passes only if the handler really ran and
    // saw no pointer.
    bool pointerAtNotice = true;
    int notices = 0;
    engine::Subscription zoom = Gameplay::OnHintUseStatus().Subscribe([&] {
        ++notices;
        pointerAtNotice = static_cast<bool>(screen->hintAnimationObj());
    });
    screen->HintShow();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(pointerAtNotice);
    screen->parent_2()->Parent()->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    // Finding the target clears the first pointer, and the balance is refilled below because that
    // hint was the last. Without both, the second call could stay silent for a reason other than
    // the scale.
    Find(screen->currentShowhintDifferenceName());
    SetHints(1);
    screen->HintShow();
    EXPECT_EQ(notices, 1) << "unzoomed pictures raise nothing";
}

}  // namespace
