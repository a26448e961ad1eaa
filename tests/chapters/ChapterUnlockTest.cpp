#include "chapters/ChapterUnlock.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "chapters/Episodes.h"
#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/ChapterScreenPort.h"
#include "frame/GameSession.h"
#include "frame/Ports.h"
#include "profile/LevelImageData.h"
#include "profile/UserDataManager.h"
#include "support/HeldObjectStore.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedPackStore.h"

using namespace spotdiff;

namespace {

using engine::GameObject;

// An index of `levels` entries in chapters of 25, with content, none completed.
ChapterUnlock::LevelList IndexOf(int levels) {
    ChapterUnlock::LevelList index;
    for (int n = 1; n <= levels; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        entry->chapterNo = (n - 1) / 25 + 1;
        entry->isDataAvailable = true;
        index.push_back(entry);
    }
    return index;
}

TEST(ChapterUnlockTest, TheNextChapterUnlocksOnlyWhenItsTurnHasCome) {
    struct Case {
        const char* what;
        int indexed;
        int lastChapter;
        int newest;
        int chapters;
        int openLevels;
        // Levels of the index without content; whether chapter 2 is completed but for
        // `notCompleted`.
        std::vector<int> missing;
        bool chapterTwoCompleted;
        std::vector<int> notCompleted;
        bool due;
    };
    const Case cases[] = {
        {"chapter 2 finished, chapter 3 on the device", 75, 2, 51, 200, 0, {}, false, {}, true},
        {"chapter 2 not finished yet", 75, 2, 50, 200, 0, {}, false, {}, false},
        {"the newest level past the first after chapter 2",
         75,
         2,
         52,
         200,
         0,
         {},
         false,
         {},
         false},
        {"chapter 3 one level short on the device", 75, 2, 51, 200, 0, {75}, false, {}, false},
        {"the index stops short of chapter 3's end", 74, 2, 51, 200, 0, {}, false, {}, false},
        {"every chapter already unlocked", 75, 2, 51, 2, 0, {}, false, {}, false},
        {"open levels: chapter 2 completed, whatever chapter 3's content",
         75,
         2,
         30,
         200,
         1,
         {60},
         true,
         {},
         true},
        {"open levels (any value but 0): one level of chapter 2 not completed",
         75,
         2,
         51,
         200,
         2,
         {},
         true,
         {26},
         false},
        {"open levels: the index stops short of chapter 3's end",
         70,
         2,
         51,
         200,
         1,
         {},
         true,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChapterUnlock::LevelList index = IndexOf(c.indexed);
        for (int n : c.missing)
            index[static_cast<std::size_t>(n - 1)]->isDataAvailable = false;
        for (int n = 26; n <= 50 && c.chapterTwoCompleted; ++n)
            index[static_cast<std::size_t>(n - 1)]->isLevelCompleted = true;
        for (int n : c.notCompleted)
            index[static_cast<std::size_t>(n - 1)]->isLevelCompleted = false;
        ChapterUnlock::Progress progress;
        progress.lastUnlockChapter = c.lastChapter;
        progress.newestLevel = c.newest;
        progress.chapters = c.chapters;
        progress.openLevelsVariant = c.openLevels;
        EXPECT_EQ(ChapterUnlock::IsDue(index, progress), c.due);
    }
}

// The chapter screen with its real fetchers behind the store stand-ins: the pack store and an
// object store that never answers, so a fetch stays running until the test ends it.
class ChapterUnlockScreenTest : public ChapterScreenFixture {
  protected:
    ChapterUnlockScreenTest() {
        GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        rows = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        harness.Frame();
    }
    std::vector<std::string> Fetches() const {
        std::vector<std::string> fetches;
        for (const std::string& name : packs.requested)
            fetches.push_back("pack " + name);
        for (const std::string& request : objects.requests)
            fetches.push_back(request);
        return fetches;
    }

    platform::RecordingReachability link{true};
    platform::ScriptedPackStore packs;
    platform::HeldObjectStore objects;
    UserDataManager* rows = nullptr;
};

// Once the 25th level of chapter L is won, the chapter screen fetches chapter L + 1 from its
// locked row (a store pack up to chapter 52, cloud archives beyond) and shows the fetch there.
// When the content has arrived, the next list build unlocks the chapter with its show: the
// list scrolls to a row far down, the unlock effect plays, and the chapter is committed
// (achievement 9 = L, "LastOpenChapter") before the list is built anew with the row unlocked. A
// fetch that fails gives the row its lock back and unlocks nothing.
TEST_F(ChapterUnlockScreenTest, FinishingAChapterFetchesTheNextAndUnlocksItWithItsShow) {
    struct Case {
        const char* what;
        int lastChapter;
        bool arrives;
        std::string fetch;
        // The row lies far enough down for the list to scroll to it first.
        bool scrolls;
    };
    const Case cases[] = {
        {"after chapter 2: the store pack of chapter 3", 2, true, "pack chapter3", false},
        {"after chapter 52: the archives of chapter 53", 52, true,
         "get spotdiff-content-test/qjv_level_data/1301.zip", true},
        {"the fetch of chapter 3 fails", 2, false, "pack chapter3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int next = c.lastChapter + 1;
        packs.requested.clear();
        objects.requests.clear();
        rows->achievementProgress.clear();
        harness.GetEngine().Settings().SetInt("LastOpenChapter", 0);
        DataBaseManager& downloads = *DataBaseManager::Instance();
        downloads.isDownloadInProgress = false;
        downloads.currentChapterDownloadInProgress = 0;
        config->noofchapter_episode = next + 1;
        Index(25 * next);
        for (int n = 25 * c.lastChapter + 1; n <= 25 * next; ++n)
            profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = false;
        Progress(c.lastChapter, 25 * c.lastChapter + 1);

        Open();
        EXPECT_EQ(Fetches(), std::vector<std::string>{c.fetch});
        EXPECT_TRUE(Shown(Row(next), "imgDownloadProgressDisable_sliced"));
        EXPECT_FALSE(Shown(Row(next), "imgLock_sliced"));
        EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, c.lastChapter)
            << "nothing unlocks before the content is on the device";

        if (!c.arrives) {
            downloads.EndFailedChapterFetch();
            EXPECT_TRUE(Shown(Row(next), "imgLock_sliced"));
            EXPECT_FALSE(Shown(Row(next), "imgDownloadProgressDisable_sliced"));
            harness.Advance(ChapterScreenRig::kSettled);
            EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, c.lastChapter);
            EXPECT_EQ(harness.GetEngine().Settings().GetInt("LastOpenChapter", 0), 0);
            EXPECT_TRUE(rows->achievementProgress.empty());
        } else {
            // The fetcher's end: the content complete, the screen refreshed while on top.
            for (int n = 25 * c.lastChapter + 1; n <= 25 * next; ++n)
                profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = true;
            downloads.isDownloadInProgress = false;
            downloads.currentChapterDownloadInProgress = 0;
            downloads.ChapterDownloadCompleteFlag = true;
            ASSERT_NE(GameSession::Current().InstalledPort<ChapterScreenPort>(), nullptr);
            Port<ChapterScreenPort>().Refresh();

            bool effectSeen = false;
            float listYWithEffect = 0.0f;
            for (double t = 0.0; t < 15.0; t += engine::GameHarness::kFrame) {
                harness.Frame();
                if (!effectSeen && Shown(Row(next), "episode_unlock")) {
                    effectSeen = true;
                    listYWithEffect = GameObject::Find(kList)->rect().AnchoredPosition().y;
                    EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, next)
                        << "committed before the effect shows";
                }
            }
            EXPECT_TRUE(effectSeen);
            EXPECT_EQ(listYWithEffect > 0.0f, c.scrolls) << "the list scrolls to a row far down";
            EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, next);
            EXPECT_EQ(harness.GetEngine().Settings().GetInt("LastOpenChapter", 0), next);
            EXPECT_EQ(rows->achievementProgress[9], c.lastChapter);
            // Built anew: the row is unlocked with its arrow, the effect gone, input open.
            EXPECT_TRUE(Shown(Row(next), "imgEnableChap_sliced"));
            EXPECT_TRUE(Shown(Row(next), "imgArrow_sliced"));
            EXPECT_FALSE(Shown(Row(next), "episode_unlock"));
            EXPECT_TRUE(Quillmoor::Controllers::InputController::canInput());
            EXPECT_EQ(Fetches(), std::vector<std::string>{c.fetch}) << "no second fetch";
        }
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.1);
    }
}

}  // namespace
