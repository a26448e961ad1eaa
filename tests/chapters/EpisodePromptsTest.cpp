#include "chapters/EpisodePrompts.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/ChapterScreenFixture.h"
#include "chapters/EpisodeDeletePopup.h"
#include "chapters/Episodes.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "profile/LevelSelection.h"
#include "profile/SessionManager.h"

using namespace spotdiff;

namespace {

const std::vector<std::string> kPromptKeys = {
    EpisodePrompts::kShownKey, EpisodePrompts::kSessionKey, EpisodePrompts::kSecondDoneKey,
    EpisodePrompts::kHintDoneKey};

// One run of the game: a fresh harness (the chapter screen created anew) over the stored
// prompt keys the previous run left, with chapter 5 the newest, chapters 1 to 6 in the index
// and all of them complete on the device.
struct GameRun : ChapterScreenRig {
    GameRun(const std::map<std::string, int>& stored, const std::string& freeStorage, int session) {
        engine::SettingsStore& settings = harness.GetEngine().Settings();
        for (const auto& [key, value] : stored)
            settings.SetInt(key, value);
        config->delete_flow_enable = 1;
        harness.Plugin().SetInternalStorageSizeinMB(freeStorage);
        // The session controller's launch counts this session on from the stored count.
        settings.SetInt(SessionManager::kSessionCountKey, session - 1);
        SessionManager* sessions = SessionManager::Instance();
        harness.Frame();
        EXPECT_TRUE(sessions->currentSessionInfo &&
                    sessions->currentSessionInfo->currentSessionCount == session);
        Index(150);
        Progress(5, 101);
    }
    std::map<std::string, int> Stored() {
        std::map<std::string, int> stored;
        engine::SettingsStore& settings = harness.GetEngine().Settings();
        for (const std::string& key : kPromptKeys)
            stored[key] = settings.GetInt(key, 0);
        return stored;
    }
    EpisodeDeletePopup* OpenPopup() {
        if (harness.TopWindowName() != EpisodeDeletePopup::kWindowName)
            return nullptr;
        engine::GameObject* window = engine::GameObject::Find("UICanvas/EpisodeDeletePopup");
        return window != nullptr ? window->GetComponent<EpisodeDeletePopup>() : nullptr;
    }
    static bool HintShown() {
        engine::GameObject* row = Row(3);
        return row != nullptr && Shown(row, "deleteHelpObj");
    }
};

// The low-storage reminders across runs and sessions: the first one opens the popup for the
// first played chapter complete on the device (3) 3 s into the first visit, and not again once
// it opened; the second one comes once, at low storage, in a session other than the first
// one's, and never after.
TEST(EpisodePromptsTest, LowStorageRemindersFollowTheirPacingAcrossRunsAndSessions) {
    struct Step {
        const char* what;
        const char* storage;
        int session;
        bool opens;
    };
    const std::vector<Step> steps = {
        {"first run between the limits", "300MB", 1, true},
        {"a later run between the limits", "300MB", 1, false},
        {"low storage in the first reminder's session", "150MB", 1, false},
        {"low storage in a later session", "150MB", 2, true},
        {"low storage once more", "150MB", 3, false},
        {"back between the limits", "300MB", 4, false},
    };
    std::map<std::string, int> stored;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        GameRun run(stored, step.storage, step.session);
        run.Open();
        EpisodeDeletePopup* popup = run.OpenPopup();
        if (step.opens) {
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->currentPopupNo, 0);
            EXPECT_EQ(popup->ChapterDeleteNo, 3);
        } else {
            EXPECT_EQ(popup, nullptr) << run.harness.TopWindowName();
        }
        stored = run.Stored();
    }
    EXPECT_EQ(stored[EpisodePrompts::kSessionKey], 1);
    EXPECT_EQ(stored[EpisodePrompts::kSecondDoneKey], 1);
}

// Exactly at the lower limit (200 MB) storage counts as low: after a first reminder in an
// earlier session the second one comes; one megabyte more lies between the limits, where
// nothing comes once the first reminder has opened the popup.
TEST(EpisodePromptsTest, TheSecondReminderComesAtTheLowerLimitItself) {
    struct Case {
        const char* storage;
        bool opens;
    };
    const Case cases[] = {{"200MB", true}, {"201MB", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storage);
        std::map<std::string, int> stored;
        {
            GameRun first(stored, "300MB", 1);
            first.Open();
            ASSERT_NE(first.OpenPopup(), nullptr);
            stored = first.Stored();
        }
        GameRun later(stored, c.storage, 2);
        later.Open();
        EXPECT_EQ(later.OpenPopup() != nullptr, c.opens) << later.harness.TopWindowName();
        EXPECT_EQ(later.Stored()[EpisodePrompts::kSecondDoneKey], c.opens ? 1 : 0);
    }
}

// A first reminder that opened nothing (no played chapter complete on the device, or the screen
// left within its 3 s) comes again on the next run.
TEST(EpisodePromptsTest, AReminderThatOpenedNothingComesAgain) {
    for (const bool leaveEarly : {false, true}) {
        SCOPED_TRACE(leaveEarly ? "left within 3 s" : "no complete chapter");
        std::map<std::string, int> stored;
        {
            GameRun run(stored, "300MB", 1);
            if (!leaveEarly) {
                for (auto& entry : run.profile->levelDataList)
                    entry->isDataAvailable = entry->chapterNo < 3;
                run.Open();
            } else {
                LevelSelection::SetGameType(GameType::NormalMode);
                run.harness.Stack().SpawnUIScreen("Episodes", false, 0.0f, true);
                run.harness.Advance(1.0);
                run.harness.Stack().OnBackButtonPressed(true);
                run.harness.Advance(4.0);
            }
            EXPECT_EQ(run.OpenPopup(), nullptr);
            stored = run.Stored();
            EXPECT_EQ(stored[EpisodePrompts::kShownKey], 0);
        }
        GameRun again(stored, "300MB", 2);
        again.Open();
        EXPECT_NE(again.OpenPopup(), nullptr);
    }
}

// With enough storage the delete hint points at the first played chapter's row for 10 s, then
// never again; a delete-button tap ends it at once and opens the one-chapter deletion.
TEST(EpisodePromptsTest, TheDeleteHintShowsOnceAndEndsAtTheFirstDeleteTap) {
    std::map<std::string, int> stored;
    {
        GameRun run(stored, "900MB", 1);
        run.Open();
        EXPECT_TRUE(GameRun::HintShown());
        run.harness.Advance(EpisodePrompts::kHintSeconds);
        EXPECT_FALSE(GameRun::HintShown());
        stored = run.Stored();
        EXPECT_EQ(stored[EpisodePrompts::kHintDoneKey], 1);
    }
    {
        GameRun run(stored, "900MB", 2);
        run.Open();
        EXPECT_FALSE(GameRun::HintShown());
    }
    stored.clear();
    GameRun run(stored, "900MB", 1);
    run.Open();
    ASSERT_TRUE(GameRun::HintShown());
    run.UntilInputOpens();
    // The list opened on the newest chapter; the played rows lie above it.
    engine::GameObject* scroll =
        engine::GameObject::Find("UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll");
    ASSERT_NE(scroll, nullptr);
    scroll->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(1.0f);
    run.harness.Frame();
    ASSERT_TRUE(
        run.harness.Tap(std::string(ChapterScreenRig::kList) + "/chapter4_title/btn_delete"));
    run.harness.Advance(1.0);
    EXPECT_FALSE(GameRun::HintShown());
    EXPECT_EQ(run.Stored()[EpisodePrompts::kHintDoneKey], 1);
    EpisodeDeletePopup* popup = run.OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->currentPopupNo, 2);
    EXPECT_EQ(popup->ChapterDeleteNo, 4);
}

// Rows offer deletion only for complete chapters from 3 below the newest one, and only while
// the remote switch is on.
TEST(EpisodePromptsTest, DeleteButtonsOnlyOnPlayedCompleteChapters) {
    for (const int flow : {1, 0}) {
        SCOPED_TRACE(flow);
        std::map<std::string, int> stored{{EpisodePrompts::kHintDoneKey, 1}};
        GameRun run(stored, "900MB", 1);
        run.config->delete_flow_enable = flow;
        run.Open();
        for (int chapter = 1; chapter <= 5; ++chapter) {
            const bool offered = flow == 1 && chapter >= 3 && chapter < 5;
            EXPECT_EQ(ChapterScreenRig::Shown(GameRun::Row(chapter), "btn_delete"), offered)
                << chapter;
            EXPECT_EQ(ChapterScreenRig::Shown(GameRun::Row(chapter), "imgArrow_sliced"), !offered)
                << chapter;
        }
    }
}

// Closing the low-storage prompt with Later shows the delete hint on its chapter's row;
// closing the result of a deletion rebuilds the list, where the deleted chapter now offers
// its download.
TEST(EpisodePromptsTest, ClosingThePromptShowsTheHintAndClosingTheResultRebuildsTheList) {
    std::map<std::string, int> stored;
    GameRun run(stored, "300MB", 1);
    run.Open();
    EpisodeDeletePopup* popup = run.OpenPopup();
    ASSERT_NE(popup, nullptr);
    run.UntilInputOpens();
    ASSERT_TRUE(run.harness.Tap("UICanvas/EpisodeDeletePopup/MainContent/Buttons/BtnLater"));
    run.harness.Advance(1.0);
    EXPECT_EQ(run.harness.TopWindowName(), Episodes::kWindowName);
    EXPECT_TRUE(GameRun::HintShown());

    run.harness.Stack().SpawnUIScreen(EpisodeDeletePopup::kWindowName, false, 0.0f, true);
    popup = run.OpenPopup();
    ASSERT_NE(popup, nullptr);
    for (int level = 51; level <= 75; ++level)
        run.profile->levelDataList[level - 1]->isDataAvailable = false;
    popup->SetUI(1, 3, 10);
    run.harness.Stack().OnBackButtonPressed(true);
    run.harness.Advance(ChapterScreenRig::kSettled);
    EXPECT_TRUE(ChapterScreenRig::Shown(GameRun::Row(3), "imgDownload_sliced"));
    EXPECT_FALSE(ChapterScreenRig::Shown(GameRun::Row(3), "btn_delete"));
}

}  // namespace
