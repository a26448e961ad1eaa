/*
 * Checks what happens when a level ends: which window opens and when, what is saved, what is
 * reported and how many stars are earned. Boot builds a game whose record lies on disk, Start
 * opens a level, and Win or a direct call ends it. ReadBack then loads the files again through new
 * objects, so the saved state is judged apart from the live profile. Boot has to come before
 * Start, and any change of mode, score or settings has to be in place before the call that ends
 * the level.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/DataBaseManager.h"
#include "engine/GameObject.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/LevelEnd.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "services/FirebaseController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;

// A game with its player record and progress file on disk (in the harness's data folder), a
// level index of 30 levels built from that file, and a level screen opened by name.
class LevelEndTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(1, 1); }
    void Boot(int classicUnlock, int funUnlock) {
        // Cleared first because the assignment below would otherwise build the new harness while
        // the old one was still alive, and the profile is reached through a single shared
        // instance.
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        fs::create_directories(Folder());
        // The parser's folders are static, so they must point at this harness's data before
        // anything is loaded, and TearDown empties them again.
        XMLParser::SetFolders(Folder(), H().GetPaths().Resources());
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        // These values are written after the component's first frame, so they stand over anything
        // that frame may have set.
        config->NormalMode_gameplay_timer = 80;
        config->robotMode_gameplay_timer = 80;
        config->StarFill_calculate = 200;
        config->StarFill_Max_value = 0.15f;
        config->nooflevel_chapter_episode = 10;
        config->Multiplayer_UnlockAfterLevels = 100;
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(Folder(), H().GetEngine().Settings(), {});
        load.record->_LastUnlockClassicLevel = classicUnlock;
        load.record->_LastUnlockFunLevel = funUnlock;
        // The unlock numbers are saved before the test starts, so a later read that shows them
        // unchanged means that nothing was committed, not that nothing was ever written.
        ASSERT_TRUE(load.record->UserProfileDataClassToXml(false).Ok());
        // The profile takes over the record here, so load.record must not be used after this line.
        Profile()._UserProfileData = std::move(load.record);
        Profile().levelDataList.clear();
        rows = H().World().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
        // Must be set before the rows are parsed, and matches the 10 given to the config above.
        // ReadBack uses the same number so that both build the same index.
        rows->neighbours().nooflevel_chapter_episode = 10;
        rows->ParseXML_LevelData();
        // These choices are static and survive a new harness, so each Boot puts them back to a
        // normal, regular, first-time game.
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        LevelSelection::SetReplay(false);
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        harness_.reset();
        XMLParser::SetFolders({}, {});
    }

    fs::path Folder() { return H().GetPaths().Data(); }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    GameHarness& H() { return *harness_; }

    // Levels count from 1 and the list from 0, so level 5 is entry 4; at() throws for a number
    // outside the index. The result is null if the window does not open or the clock has not
    // started within 600 frames, so callers check it before use.
    Gameplay* Start(int levelNo) {
        LevelSelection::SelectLevel(
            Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1)));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
            H().Frame();
        return level->isTimeStarted() ? level : nullptr;
    }
    // Starts the completion sequence directly, without finding any difference. Tests read the disk
    // right after this call with no frame in between, so the commit must come before the sequence
    // first waits.
    static void Win(Gameplay& level) {
        level.StartCoroutine("LevelCompleteAnimationComplete",
                             level.LevelCompleteAnimationComplete());
    }

    // What the next launch reads: the record and the level's progress row from disk.
    struct OnDisk {
        int classicUnlock = 0;
        int funUnlock = 0;
        bool completed = false;
        bool robotPlayed = false;
    };
    OnDisk ReadBack(int levelNo) {
        OnDisk disk;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(Folder(), H().GetEngine().Settings(), {});
        disk.classicUnlock = load.record->_LastUnlockClassicLevel;
        disk.funUnlock = load.record->_LastUnlockFunLevel;
        // A separate manager filling its own two lists keeps the live profile's levels out of the
        // result.
        UserDataManager fresh;
        UserDataManager::LevelList classic, event;
        fresh.SetLevelIndex(classic, event);
        fresh.neighbours().nooflevel_chapter_episode = 10;
        // The rows are parsed with the unlock numbers just read from disk, not those in memory.
        // That is why disk is filled in before ParseXML_LevelData runs; the functions hold a
        // reference to it.
        fresh.neighbours().lastUnlockClassicLevel = [&disk] { return disk.classicUnlock; };
        fresh.neighbours().lastUnlockFunLevel = [&disk] { return disk.funUnlock; };
        fresh.ParseXML_LevelData();
        // For a level beyond the index both flags simply stay false.
        if (levelNo <= static_cast<int>(classic.size())) {
            disk.completed = classic[static_cast<std::size_t>(levelNo - 1)]->isLevelCompleted;
            disk.robotPlayed = classic[static_cast<std::size_t>(levelNo - 1)]->isRobotModePlayed;
        }
        return disk;
    }

    std::unique_ptr<GameHarness> harness_;
    // Both pointers refer to components owned by the harness's world, so they are valid only until
    // the next Boot or TearDown.
    RemoteConfig* config = nullptr;
    UserDataManager* rows = nullptr;
};

// A won level is committed on disk the moment it is won, and its window opens 2 s later.
TEST_F(LevelEndTest, AWonLevelIsOnDiskBeforeItsWindowOpens) {
    struct Case {
        const char* what;
        int unlock;
        int cloudUnlock;
        int level;
        bool replay;
        int unlockAfter;
    };
    // Winning level 3 with unlock 3 gives 4. With unlock 6 a replay leaves 6, and with 9 from the
    // cloud the higher number wins over the 4 that the level would give.
    const std::vector<Case> cases = {
        {"the newest level", 3, 0, 3, false, 4},
        {"a replay unlocks nothing", 6, 0, 3, true, 6},
        {"the cloud is ahead: its unlock is kept and saved", 3, 9, 3, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(c.unlock, 1);
        if (c.cloudUnlock > 0)
            DataBaseManager::Instance()->TempClassicLastUnlockLevel = c.cloudUnlock;
        LevelSelection::SetReplay(c.replay);
        Gameplay* level = Start(c.level);
        ASSERT_NE(level, nullptr);
        Win(*level);
        EXPECT_EQ(Profile()._UserProfileData->_LastUnlockClassicLevel, c.unlockAfter);
        const OnDisk disk = ReadBack(c.level);
        EXPECT_EQ(disk.classicUnlock, c.unlockAfter);
        EXPECT_TRUE(disk.completed) << "the row is written even for a replay";

        // The two steps look 0.1 s before and 0.1 s after the due time, so a window that opens too
        // early fails as surely as one that opens too late.
        H().Advance(LevelEnd::kWonDelay - 0.1);
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        H().Advance(0.2);
        EXPECT_EQ(H().TopWindowName(), "LevelCompletedPopup_New");
        if (c.replay) {
            EXPECT_EQ(Profile().currStarFillPercentage, 0.0f) << "a replay adds no stars";
        }
    }
}

// Only a win commits: the robot mode's score decides first, and a lost robot level leaves the
// unlock and the row as they were.
TEST_F(LevelEndTest, ARobotLevelCommitsOnlyWhenWon) {
    struct Case {
        const char* what;
        int myScore;
        int otherScore;
        const char* window;
        double delay;
        int funUnlockAfter;
    };
    // A tie is a loss: 3 against 3 opens the failed window and leaves the fun unlock at 5.
    const std::vector<Case> cases = {
        {"won", 4, 3, "LevelCompleteFunMode_New", LevelEnd::kWonDelay + LevelEnd::kFunModeWonDelay,
         6},
        {"tie", 3, 3, "LevelFailedPopup_New", LevelEnd::kWonDelay + LevelEnd::kRobotLostDelay, 5},
        {"lost", 2, 3, "LevelFailedPopup_New", LevelEnd::kWonDelay + LevelEnd::kRobotLostDelay, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fun unlock 5 makes level 5 the newest one, so a win has something to move, from 5 to 6.
        // The classic unlock of 10 differs from both, so a mix-up of the two would show.
        Boot(10, 5);
        H().WriteWindow("LevelCompleteFunMode_New");
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SetMode(GameModes::RobotMode);
        Gameplay* level = Start(5);
        ASSERT_NE(level, nullptr);
        // The scores are written after Start and before Win, because the outcome is decided from
        // them once the completion sequence runs.
        Profile().MePlayerProfileData.score = c.myScore;
        Profile().otherPlayerProfileData.score = c.otherScore;
        Win(*level);
        H().Advance(c.delay - 0.1);
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        H().Advance(0.2);
        EXPECT_EQ(H().TopWindowName(), c.window);
        const OnDisk disk = ReadBack(5);
        EXPECT_EQ(disk.funUnlock, c.funUnlockAfter);
        // An expected unlock of 6 occurs only in the won case, so it doubles as the flag for
        // whether the robot mode should be marked as played, on disk and then in memory.
        EXPECT_EQ(disk.robotPlayed, c.funUnlockAfter == 6);
        EXPECT_EQ(Profile().levelDataList[4]->isRobotModePlayed, c.funUnlockAfter == 6);
    }
}

// A declined rescue hands over to the level-complete window; the level is committed (unlock and
// row) only where the loss still counts as won.
TEST_F(LevelEndTest, ADeclinedRescueCommitsOnlyWhereTheLossCountsAsWon) {
    struct Case {
        const char* what;
        GameModes mode;
        int difficulty;
        bool commits;
    };
    // The last two cases separate the conditions: night mode without difficulty 3 does not commit,
    // and neither does difficulty 3 in regular mode. Bonus commits even at difficulty 0.
    const std::vector<Case> cases = {
        {"bonus", GameModes::BonusMode, 0, true},
        {"night, difficulty 3, chapter 1", GameModes::NightMode, 3, true},
        {"speed, difficulty 3, chapter 1", GameModes::SpeedMode, 3, true},
        {"night, another difficulty", GameModes::NightMode, 0, false},
        {"regular", GameModes::RegularMode, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(3, 1);
        Gameplay* level = Start(3);
        ASSERT_NE(level, nullptr);
        // The level is started as a regular one and switched only now, so the cases differ in the
        // end rule alone and not in how the level was set up. The next Boot restores mode and
        // difficulty.
        LevelSelection::SetMode(c.mode);
        config->abtest_level_difficulty = c.difficulty;
        level->SpawnLevelComplete(true);
        // A single frame is enough here: unlike a win, this path has no delay before the window.
        H().Frame();
        EXPECT_EQ(H().TopWindowName(), "LevelCompletedPopup_New");
        const OnDisk disk = ReadBack(3);
        EXPECT_EQ(disk.classicUnlock, c.commits ? 4 : 3);
        EXPECT_EQ(disk.completed, c.commits);
        EXPECT_EQ(Profile()._UserProfileData->_LastUnlockClassicLevel, c.commits ? 4 : 3);
    }
}

// Every fun-mode win of a night, speed or robot level reports its mode; the win that completes
// the level's third mode also reports all modes done, and a mode played before does not.
TEST_F(LevelEndTest, AFunModeWinReportsItsModeAndTheThirdModeAllModes) {
    struct Case {
        const char* what;
        GameModes mode;
        bool alreadyPlayed;
        std::string word;
        bool allModes;
    };
    const std::vector<Case> cases = {
        {"night, the third mode", GameModes::NightMode, false, "torch", true},
        {"speed, the third mode", GameModes::SpeedMode, false, "speed", true},
        {"robot, the third mode", GameModes::RobotMode, false, "robot", true},
        {"night again", GameModes::NightMode, true, "torch", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(10, 5);
        platform::RecordingAnalytics analytics;
        FirebaseController::Existing()->InitializeFirebase();
        Gameplay* level = Start(5);
        ASSERT_NE(level, nullptr);
        LevelImageData& entry = *Profile().levelDataList[4];
        // The two other modes are marked as played, and the mode under test only if the case says
        // so. For the first case that gives night false, speed true and robot true, so this win
        // completes the set; for "night again" all three are already true and nothing new is
        // completed.
        entry.isNightModePlayed = c.mode != GameModes::NightMode || c.alreadyPlayed;
        entry.isSpeedModePlayed = c.mode != GameModes::SpeedMode || c.alreadyPlayed;
        entry.isRobotModePlayed = c.mode != GameModes::RobotMode || c.alreadyPlayed;
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SetMode(c.mode);
        // Starting the game and the level may record events too. The count taken here lets the
        // list be cut down to what the win itself reported.
        const std::size_t before = analytics.Events().size();
        level->ManageNextLevelPref();
        std::vector<platform::RecordingAnalytics::Event> events = analytics.Events();
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
        const auto count = [&events](const std::string& name) {
            return std::count_if(events.begin(), events.end(),
                                 [&name](const auto& e) { return e.name == name; });
        };
        ASSERT_EQ(count("funmode_" + c.word), 1);
        for (const auto& e : events) {
            if (e.name != "funmode_" + c.word)
                continue;
            // The level travels as text, "level-5", not as a number; std::get throws if the
            // parameter holds another type, which also fails the test.
            const auto value = e.Parameter("level");
            ASSERT_TRUE(value);
            EXPECT_EQ(std::get<std::string>(value->value), "level-5");
        }
        EXPECT_EQ(count("funmode_allmode"), c.allModes ? 1 : 0);
    }
}

// Level 3 is the newest one here, so a win would have moved the unlock to 4. The unchanged 3 and
// the unset flag show that the loss wrote neither.
TEST_F(LevelEndTest, ALostLevelOpensTheFailedWindowAtOnceAndCommitsNothing) {
    Boot(3, 1);
    Gameplay* level = Start(3);
    ASSERT_NE(level, nullptr);
    level->SpawnLevelFailed(false);
    H().Frame();
    EXPECT_EQ(H().TopWindowName(), "LevelFailedPopup_New");
    EXPECT_TRUE(level->isLevelFailed());
    const OnDisk disk = ReadBack(3);
    EXPECT_EQ(disk.classicUnlock, 3);
    EXPECT_FALSE(disk.completed);
}

// The built-in settings: 80 s of mode time, divisor 200, at most 0.15 per level.
TEST_F(LevelEndTest, TheStarFillIsTheShareOfTimeLeftCapped) {
    struct Case {
        const char* what;
        GameModes mode;
        float left;
        float banked;
        bool replay;
        float fill;
        float remaining;
    };
    // The fill is the percentage of time left divided by 200. 20 of 80 s is 25, giving 0.125; 40
    // of 80 s is 50, giving 0.25, which is cut to 0.15. In speed mode the total is 3 slots of 20
    // s, so 12 of 60 s is 20, giving 0.1. A replay earns nothing but still records its remaining
    // time.
    const std::vector<Case> cases = {
        {"40 s of 80 is capped", GameModes::RegularMode, 40.0f, 0.0f, false, 0.15f, 40.0f},
        {"20 s of 80", GameModes::RegularMode, 20.0f, 0.0f, false, 0.125f, 20.0f},
        {"a replay", GameModes::RegularMode, 20.0f, 0.0f, true, 0.0f, 20.0f},
        {"speed: the banked time over the slots", GameModes::SpeedMode, 50.0f, 12.0f, false, 0.1f,
         12.0f},
    };
    // Boot does not set this value, and the speed case needs it for its total of 60 s.
    config->SpeeMode_gameplay_timer = 20;
    Gameplay* level = Start(3);
    ASSERT_NE(level, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One level serves all the cases, so each input is written again for every row; a value
        // left out here would carry over from the row before.
        LevelSelection::SetMode(c.mode);
        LevelSelection::SetReplay(c.replay);
        // The speed row sets 50 s here as a decoy: its result must come from the 12 banked
        // seconds, and the remaining time must read 12 as well.
        level->timeDifference() = c.left;
        level->speedmodeTimeValue() = c.banked;
        level->totalDifference() = 3;
        level->StarFillManage();
        EXPECT_FLOAT_EQ(Profile().currStarFillPercentage, c.fill);
        EXPECT_FLOAT_EQ(Profile().RemainingGameTimes, c.remaining);
    }
}

}  // namespace
