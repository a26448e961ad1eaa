#include "chapters/EpisodeHelpCards.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/ChapterScreenFixture.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/Episodes.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Input.h"
#include "engine/SettingsStore.h"
#include "play/Hint_Help.h"
#include "profile/SessionManager.h"

using namespace spotdiff;

namespace {

class EpisodeHelpCardsTest : public ChapterScreenFixture {
  protected:
    EpisodeHelpCardsTest() {
        harness.WriteWindow("CustomizationHelp");
        harness.WriteWindow("HintHelp", nlohmann::json::array({{{"type", "Hint_Help"}}}));
        Index(75);
    }
    engine::SettingsStore& Settings() { return harness.GetEngine().Settings(); }
    void Touch() {
        harness.GetInput().PointerDown({5.0f, 5.0f});
        harness.Frame();
        harness.GetInput().PointerUp({5.0f, 5.0f});
        harness.Frame();
    }
    static bool Raised(const engine::GameObject* object) {
        const auto* layer = object != nullptr ? object->GetComponent<engine::Canvas>() : nullptr;
        return layer != nullptr && layer->OverrideSorting() &&
               object->GetComponent<engine::GraphicRaycaster>() != nullptr;
    }
};

// Which card a classic player sees, 1 s after the screen became active, and what is stored.
TEST_F(EpisodeHelpCardsTest, TheClassicCardsFollowProgressAndSessions) {
    struct Case {
        const char* what;
        int completed;
        int sessions;
        int cardDone;
        const char* top;
        std::vector<std::string> storedAfter;
    };
    const std::vector<Case> cases = {
        {"customise card at 15 levels", 15, 1, 0, "CustomizationHelp", {"custpmizationHelp"}},
        {"pointer from the second session", 20, 2, 1, "HintHelp", {"customizeSecondhelp"}},
        {"no pointer in the first session", 20, 1, 1, "Episodes", {}},
        {"too few levels for either", 4, 3, 0, "Episodes", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().DeleteAll();
        Settings().SetInt("TotalCompletedLevels", c.completed);
        Settings().SetInt(SessionManager::kSessionCountKey, c.sessions);
        Settings().SetInt(EpisodeHelpCards::kCustomiseDoneKey, c.cardDone);
        Progress(3, 60);
        Open();
        EXPECT_EQ(harness.TopWindowName(), c.top);
        for (const std::string& key : c.storedAfter)
            EXPECT_EQ(Settings().GetInt(key, 0), 1) << key;
        Episodes* screen = Episodes::Instance();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Raised(screen->btn_Customize->gameObject()), std::string(c.top) == "HintHelp");
        for (int step = 0; step < 3 && harness.TopWindowName() != "MainMenu"; ++step) {
            if (auto* pointer = harness.Stack().PeekScreen()->GetComponent<Hint_Help>())
                pointer->IsBackAllow = true;
            harness.Stack().OnBackButtonPressed(true);
            harness.Advance(0.5);
        }
        ASSERT_EQ(harness.TopWindowName(), "MainMenu");
    }
}

// The fun-mode pointer raises level button 1 and opens about 1.7 s after the screen became
// active; a touch while another window lies above it leaves both; the first touch with the
// pointer on top closes the pointer alone, lowers the button and stores the key.
TEST_F(EpisodeHelpCardsTest, TheFunModePointerClosesItselfAndNothingElse) {
    Progress(1, 10, 1);
    profile->_GameType(GameType::FunMode);
    harness.Stack().SpawnUIScreen("Episodes", false, 0.0f, true);
    harness.Advance(1.5);
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    harness.Advance(0.5);
    ASSERT_EQ(harness.TopWindowName(), EpisodeHelpCards::kFunModePointerName);
    EXPECT_TRUE(Raised(LevelButton(1)));

    harness.Stack().SpawnUIScreen("TestSmallPopup", false, 0.0f, true);
    harness.Frame();
    Touch();
    EXPECT_EQ(harness.StackNames().back(), "TestSmallPopup");
    harness.Stack().OnBackButtonPressed(true);
    harness.Advance(0.5);
    ASSERT_EQ(harness.TopWindowName(), EpisodeHelpCards::kFunModePointerName);

    Touch();
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    EXPECT_FALSE(Raised(LevelButton(1)));
    EXPECT_EQ(Settings().GetInt(EpisodeHelpCards::kFunModeDoneKey, 0), 1);
}

// Showing and hiding the banner moves the fun-mode bottom bar and the list's bottom edge.
TEST_F(EpisodeHelpCardsTest, TheBannerLayoutMakesRoomForTheBanner) {
    struct Case {
        GameType type;
        bool shown;
        float bottomBar;  // y of "FunmodeBottom"; unused without the bars
        float offset;
    };
    const std::vector<Case> cases = {
        {GameType::FunMode, true, 96.0f, 197.0f},
        {GameType::FunMode, false, -4.0f, 140.0f},
        {GameType::NormalMode, true, 0.0f, 107.0f},
        {GameType::NormalMode, false, 0.0f, 0.0f},
    };
    Settings().SetInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    Progress(3, 60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.shown ? " shown" : " hidden"));
        Open(c.type);
        Episodes* screen = Episodes::Instance();
        ASSERT_NE(screen, nullptr);
        if (c.shown)
            screen->SetBannerLayoutForEpisode();
        else
            screen->SetBannerHideLayoutForEpisode();
        const engine::GameObject* middle =
            screen->gameObject()->FindChild("SafeArea/Container/MiddleContainer");
        EXPECT_EQ(middle->rect().OffsetMin().y, c.offset);
        if (c.type == GameType::FunMode) {
            const engine::GameObject* bar = screen->funmodeTopBottomObj->FindChild("FunmodeBottom");
            EXPECT_EQ(bar->rect().AnchoredPosition().y, c.bottomBar);
        }
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
    }
}

// The shop button closes the customise pointer that points at it and lowers itself again
// before the shop opens.
TEST_F(EpisodeHelpCardsTest, TheShopButtonReleasesTheCustomisePointer) {
    Settings().SetInt("TotalCompletedLevels", 20);
    Settings().SetInt(SessionManager::kSessionCountKey, 2);
    Settings().SetInt(EpisodeHelpCards::kCustomiseDoneKey, 1);
    Progress(3, 60);
    Open();
    ASSERT_EQ(harness.TopWindowName(), "HintHelp");
    Episodes* screen = Episodes::Instance();
    ASSERT_TRUE(Raised(screen->btn_Customize->gameObject()));
    UntilInputOpens();
    EpisodeSideButtons::OnSpotShopButtonPressed(*screen);
    harness.Advance(1.0);
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    EXPECT_FALSE(Raised(screen->btn_Customize->gameObject()));
}

}  // namespace
