/*
 * Drives the classic result window: the star reward committed as it opens, its bar and labels, the
 * double-reward video and the places Next can lead to. A test boots a game, stores a star fill in
 * the settings, wins a level through Win and then compares the stack, the record on disk and the
 * settings. The fill must be stored before Win, because the window adds the level's share to it
 * while opening. OpenGate stands between the win and a button press when a test needs input to be
 * open. Each Boot discards the earlier game with its windows and settings.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/InputController.h"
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
#include "results/LevelCompletedPopup_New.h"
#include "results/StarReward.h"
#include "support/GameHarness.h"
#include "support/HeldObjectStore.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedPackStore.h"
#include "support/ScriptedRewardedVideos.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using engine::Ref;
using platform::RewardedVideoOutcome;
using Quillmoor::Controllers::InputController;

// A game with its record and progress file on disk, a level index of 30 levels, rewarded
// videos ready, and a level won on the level screen so that its window opens.
class LevelCompletedPopupTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    // A fresh game: harness, services, record and index.
    void Boot() {
        // Services and selection are released before the harness they were used with. The new
        // harness then comes first, because Folder(), Settings() and H() all go through it.
        videos_.reset();
        reachability_.reset();
        LevelSelection::SelectLevel(nullptr);
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        reachability_ = std::make_unique<platform::RecordingReachability>();
        videos_ = std::make_unique<platform::ScriptedRewardedVideos>();
        fs::create_directories(Folder());
        XMLParser::SetFolders(Folder(), H().GetPaths().Resources());
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        // The component gets its first frame before the test's values are written, so they stand
        // whatever it does on starting.
        H().Frame();
        config->NormalMode_gameplay_timer = 80;
        config->StarFill_calculate = 200;
        config->StarFill_Max_value = 0.15f;
        config->nooflevel_chapter_episode = 10;
        config->noofchapter_episode = 200;
        config->Multiplayer_UnlockAfterLevels = 100;
        // A filled star pays 200 coins and 1 hint. The fill counts as full from 0.93, so a stored
        // 0.85 needs a share of a little over 0.08 from the level.
        config->Star_Reward_Coin_Hint = "200,1";
        config->star_full_value = 0.93f;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(Folder(), H().GetEngine().Settings(), {});
        // The record is saved before any test runs, because the coin and hint helpers read the
        // file. The starting values are 100 coins and 7 hints, with level 3 as the newest.
        load.record->_LastUnlockClassicLevel = 3;
        load.record->_FreeCoins = load.record->_TotalCoins = 100;
        load.record->_FreeHints = load.record->_TotalHints = 7;
        ASSERT_TRUE(load.record->UserProfileDataClassToXml(false).Ok());
        Profile()._UserProfileData = std::move(load.record);
        // The list is emptied before parsing, so level n stands at index n - 1, which Win depends
        // on.
        Profile().levelDataList.clear();
        rows = H().World().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
        rows->neighbours().nooflevel_chapter_episode = 10;
        rows->ParseXML_LevelData();
        // All levels start as present on the device; a test that needs a gap clears the mark of
        // single levels later.
        for (const auto& level : Profile().levelDataList)
            level->isDataAvailable = true;
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        LevelSelection::SetReplay(false);
        AdMobController::Instance()->Init();
        // The labels read the English table; the chapter screen is a plain window here.
        LocaleManager::SetResources(H().GetPaths().Resources(), nullptr);
        LocaleManager::Instance();
        H().WriteWindow("Episodes");
    }
    // The static folders and locale resources are cleared after the harness has gone, so the next
    // test does not start with paths of a finished game.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        videos_.reset();
        reachability_.reset();
        harness_.reset();
        XMLParser::SetFolders({}, {});
        LocaleManager::SetResources({}, nullptr);
    }

    fs::path Folder() { return H().GetPaths().Data(); }
    GameHarness& H() { return *harness_; }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    engine::SettingsStore& Settings() { return H().GetEngine().Settings(); }
    // Reads the saved record again on each call, which proves the commit to disk and not just the
    // change in the profile.
    int CoinsOnDisk() {
        return UserProfileData::LoadOrCreate(Folder(), Settings(), {}).record->_TotalCoins;
    }
    int HintsOnDisk() {
        return UserProfileData::LoadOrCreate(Folder(), Settings(), {}).record->_TotalHints;
    }

    // Plays level `levelNo` and finds every difference; returns the result window once open.
    LevelCompletedPopup_New* Win(int levelNo) {
        LevelSelection::SelectLevel(
            Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1)));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        // Bounded at 600 frames, so a level whose clock does not start cannot hang the test.
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
            H().Frame();
        // Runs the level's completion coroutine directly, with no differences tapped. The time
        // left on the clock at this point decides how much the level adds to the star.
        level->StartCoroutine("LevelCompleteAnimationComplete",
                              level->LevelCompleteAnimationComplete());
        // The 0.1 s beyond the delay lets the window open, so it is about that old when a test
        // receives it and its fill animation has barely begun.
        H().Advance(LevelEnd::kWonDelay + 0.1);
        GameObject* top = H().Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<LevelCompletedPopup_New>() : nullptr;
    }
    // Waits out the time in which the opening window keeps input closed and confirms that it is
    // open, so a button that seems dead later is not just a closed gate.
    void OpenGate() {
        H().Advance(2.5);
        ASSERT_TRUE(InputController::canInput());
    }
    std::string Label(GameObject* window, const std::string& path) {
        GameObject* object = window->FindChild(path);
        auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }

    // Destroyed after the two services below, because members go in reverse order of declaration.
    std::unique_ptr<GameHarness> harness_;
    std::unique_ptr<platform::RecordingReachability> reachability_;
    std::unique_ptr<platform::ScriptedRewardedVideos> videos_;
    // Components of the harness's world, assigned again by each Boot and not valid after the
    // harness is reset.
    RemoteConfig* config = nullptr;
    UserDataManager* rows = nullptr;
};

// The reward is in the record the moment the window opens, whichever way the player leaves it
// afterwards, and the next win does not pay the same fill again.
TEST_F(LevelCompletedPopupTest, TheRewardIsCommittedOnOpeningAndSurvivesAnyWayOut) {
    struct Case {
        const char* what;
        std::function<void(GameHarness&, LevelCompletedPopup_New&)> leave;
        std::vector<std::string> stackAfter;
    };
    const std::vector<Case> cases = {
        {"the back key",
         [](GameHarness& g, LevelCompletedPopup_New&) { g.PressBack(); },
         {"MainMenu", "Episodes"}},
        {"the back button",
         [](GameHarness&, LevelCompletedPopup_New& w) { w.OnBackButton(); },
         {"MainMenu", "Episodes"}},
        {"Next",
         [](GameHarness&, LevelCompletedPopup_New& w) { w.OnNextLevelButton(); },
         {"MainMenu", "Gameplay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // 0.85 plus a share above 0.08 passes the full mark of 0.93, so this win fills the star
        // and pays. The two counters are removed so that the values read later count this win
        // alone.
        Settings().SetFloat(StarReward::kFillKey, 0.85f);
        Settings().DeleteKey(StarReward::kFillCountKey);
        Settings().DeleteKey(StarReward::kCompletedLevelsKey);
        const int coinsBefore = CoinsOnDisk();
        const int hintsBefore = HintsOnDisk();

        LevelCompletedPopup_New* window = Win(3);
        ASSERT_NE(window, nullptr);
        // Guards the set-up: with a smaller share the star would not fill, and the coin checks
        // below would fail for a reason that has nothing to do with the window.
        ASSERT_GT(Profile().currStarFillPercentage, 0.08f) << "the level left enough time";
        EXPECT_EQ(CoinsOnDisk(), coinsBefore + 200) << "paid when the window opened";
        EXPECT_EQ(HintsOnDisk(), hintsBefore + 1);
        // The stored fill starts over at 0 and the share beyond the mark is not carried on. The
        // default of -1 tells a written 0 from a missing key.
        EXPECT_EQ(Settings().GetFloat(StarReward::kFillKey, -1.0f), 0.0f);
        EXPECT_EQ(Settings().GetInt(StarReward::kFillCountKey, 0), 1);
        EXPECT_EQ(Settings().GetInt(StarReward::kCompletedLevelsKey, 0), 1);

        InputController::_canInput() = true;  // left at once, long before the animation ends
        c.leave(H(), *window);
        H().Advance(1.0);
        EXPECT_EQ(H().StackNames(), c.stackAfter);
        // Outlasts the reward animation of the window that was left early, so a credit made at its
        // end would show up as a second 200.
        H().Advance(10.0);
        EXPECT_EQ(CoinsOnDisk(), coinsBefore + 200) << "no second credit after the window left";
        EXPECT_EQ(Settings().GetInt(StarReward::kFillCountKey, 0), 1);
        EXPECT_EQ(Settings().GetInt(StarReward::kCompletedLevelsKey, 0), 1);
    }
}

// Hiding and showing the window activates it a second time. The commit belongs to the win and not
// to the activation, so coins, fill count and completed levels must each have moved once.
TEST_F(LevelCompletedPopupTest, AWindowShownAgainAfterAnotherClosedCommitsNothingMore) {
    Settings().SetFloat(StarReward::kFillKey, 0.85f);
    const int coinsBefore = CoinsOnDisk();
    LevelCompletedPopup_New* window = Win(3);
    ASSERT_NE(window, nullptr);
    H().WriteWindow("CoinShopPopup");
    // A full screen over it hides it, and its closing shows it again.
    GameObject* shop = H().Stack().SpawnUIScreen("CoinShopPopup", false, true);
    ASSERT_NE(shop, nullptr);
    // The window is switched off and on by hand around the shop's closing, with a frame after each
    // change so that its activation code really runs.
    window->gameObject()->SetActive(false);
    H().Frame();
    H().Stack().OnBackButtonPressed(true);
    window->gameObject()->SetActive(true);
    H().Frame();

    EXPECT_EQ(CoinsOnDisk(), coinsBefore + 200);
    EXPECT_EQ(Settings().GetInt(StarReward::kFillCountKey, 0), 1);
    EXPECT_EQ(Settings().GetInt(StarReward::kCompletedLevelsKey, 0), 1);
}

TEST_F(LevelCompletedPopupTest, TheBarGrowsFromTheStoredFillAndShowsTheLevelAndTimeLeft) {
    // Far enough below 0.93 that the level's share does not fill the star, so this covers a win
    // without a reward.
    Settings().SetFloat(StarReward::kFillKey, 0.30f);
    LevelCompletedPopup_New* window = Win(3);
    ASSERT_NE(window, nullptr);
    // The share depends on the time the level left, so it is read from the profile and not written
    // down as a number.
    const float share = Profile().currStarFillPercentage;
    // Win returns before kFillStart is reached, so the bar still shows the old fill although the
    // new one has already been decided.
    EXPECT_NEAR(window->barImage->FillAmount(), 0.30f, 1e-6) << "starts at the stored fill";
    EXPECT_EQ(Label(window->gameObject(), "MainContent/Ribbon/Title"), "Level 3");
    // The expected text comes from the same formatter, so this proves which time is shown; the
    // format itself is tested on its own below.
    EXPECT_EQ(Label(window->gameObject(), "MainContent/BonusTime/Value"),
              LevelCompletedPopup_New::FormatSecondsLeft(Profile().RemainingGameTimes));

    // Start plus duration is the end of the growth, and the 0.2 s on top makes sure the last step
    // has been drawn.
    H().Advance(LevelCompletedPopup_New::kFillStart + LevelCompletedPopup_New::kFillDuration + 0.2);
    EXPECT_NEAR(window->barImage->FillAmount(), 0.30f + share, 1e-4);
    EXPECT_NEAR(Settings().GetFloat(StarReward::kFillKey, 0.0f), 0.30f + share, 1e-6);
    EXPECT_TRUE(window->withOutRewardObj->ActiveSelf());
    EXPECT_FALSE(window->videobtnGreen->ActiveSelf()) << "no double video without a reward";
    // Still the 100 coins the record was created with.
    EXPECT_EQ(CoinsOnDisk(), 100);
}

TEST_F(LevelCompletedPopupTest, TheSecondsLeftReadAsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut off and not rounded: 75.6 becomes 75 s, which is 1 minute and 15 seconds,
    // and 9.99 stays at 9. A negative time reads as zero.
    for (const Case& c : std::vector<Case>{{75.6f, "01:15"},
                                           {0.0f, "00:00"},
                                           {9.99f, "00:09"},
                                           {600.0f, "10:00"},
                                           {-3.0f, "00:00"}}) {
        EXPECT_EQ(LevelCompletedPopup_New::FormatSecondsLeft(c.seconds), c.text) << c.seconds;
    }
}

// The double video: a completed one pays the reward a second time and moves on to the next
// level by itself; a failed or early-closed one leaves the single reward and the window.
TEST_F(LevelCompletedPopupTest, TheDoubleVideoPaysOnceMoreOnlyWhenCompleted) {
    struct Case {
        RewardedVideoOutcome outcome;
        int coinsPaid;
        int hintsPaid;
        std::string topAfter;
    };
    // The amounts are totals over the coins and hints before the win: 200 and 1 paid on opening,
    // and after a completed video the same again, which makes 400 and 2.
    const std::vector<Case> cases = {
        {RewardedVideoOutcome::Completed, 400, 2, "Gameplay"},
        {RewardedVideoOutcome::Failed, 200, 1, "LevelCompletedPopup_New"},
        {RewardedVideoOutcome::ClosedEarly, 200, 1, "LevelCompletedPopup_New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Boot();
        Settings().SetFloat(StarReward::kFillKey, 0.85f);
        const int coinsBefore = CoinsOnDisk();
        const int hintsBefore = HintsOnDisk();
        LevelCompletedPopup_New* window = Win(3);
        ASSERT_NE(window, nullptr);
        // The video button is pressed as a player would, with input open, so the gate has to be
        // waited for first.
        OpenGate();
        ASSERT_TRUE(window->videobtnGreen->ActiveSelf()) << "the filled bar offers the video";
        videos_->SetOutcome(c.outcome);

        window->OnVideoButtonPressed();
        H().Advance(0.3);
        // The outcome is delivered by Finish, so the video must be up before it is called.
        ASSERT_TRUE(videos_->Showing());
        videos_->Finish();
        H().Advance(1.0);
        EXPECT_EQ(CoinsOnDisk(), coinsBefore + c.coinsPaid);
        EXPECT_EQ(HintsOnDisk(), hintsBefore + c.hintsPaid);
        if (c.outcome == RewardedVideoOutcome::Completed) {
            // The labels are read while the window is still there; after kNextAfterVideo it gives
            // way to the next level and the pointer is no longer usable.
            EXPECT_EQ(Label(window->gameObject(), "MainContent/Reward/Coins"), "+400 Coins");
            EXPECT_EQ(Label(window->gameObject(), "MainContent/Reward/Hints"), "+2 Hint");
            EXPECT_EQ(H().TopWindowName(), "LevelCompletedPopup_New") << "3 s before moving on";
        }
        // One second has already passed since the video ended, so waiting the full kNextAfterVideo
        // again goes safely beyond the move to the next level.
        H().Advance(LevelCompletedPopup_New::kNextAfterVideo);
        EXPECT_EQ(H().TopWindowName(), c.topAfter);
        H().Advance(10.0);
        EXPECT_EQ(CoinsOnDisk(), coinsBefore + c.coinsPaid) << "nothing more is paid later";
        // Whatever the outcome, nothing may stay behind under kPendingKey once the video is over.
        EXPECT_FALSE(Settings().HasKey(StarReward::kPendingKey));
        if (c.outcome == RewardedVideoOutcome::Completed) {
            ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
            // Moving on by itself follows the same way as Next: level 3 was won, so level 4 is
            // selected.
            EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 4);
        }
    }
}

TEST_F(LevelCompletedPopupTest, NextOpensTheFollowingLevelOverTheHomeWindow) {
    struct Case {
        const char* what;
        int won;
        bool nextOnDevice;
        // Entries kept in the index once the window is open; 0 keeps them all.
        std::size_t indexLength;
        std::vector<std::string> stack;
        int selected;
        GameModes mode;
    };
    // When the chapter screen opens instead of a level, nothing new has been chosen, so the won
    // level 3 stays selected in the last two rows.
    const std::vector<Case> cases = {
        {"the next level is on the device",
         3,
         true,
         0,
         {"MainMenu", "Gameplay"},
         4,
         GameModes::RegularMode},
        {"its content is missing: the chapter screen",
         3,
         false,
         0,
         {"MainMenu", "Episodes"},
         3,
         GameModes::RegularMode},
        {"the last level of the index: the chapter screen",
         3,
         true,
         3,
         {"MainMenu", "Episodes"},
         3,
         GameModes::RegularMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        LevelCompletedPopup_New* window = Win(c.won);
        ASSERT_NE(window, nullptr);
        // Index won is the entry after the won level, since level n stands at n - 1: for a win on
        // level 3, index 3 is level 4.
        Profile().levelDataList.at(static_cast<std::size_t>(c.won))->isDataAvailable =
            c.nextOnDevice;
        // Shortened after the win, so the level could still be opened from the full index. Three
        // entries leave level 3 as the last one, with no level 4 to go to.
        if (c.indexLength > 0)
            Profile().levelDataList.resize(c.indexLength);
        OpenGate();
        window->OnNextLevelButtonPressed();
        H().Advance(1.0);
        EXPECT_EQ(H().StackNames(), c.stack);
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, c.selected);
        EXPECT_EQ(Profile()._GameMode(), c.mode);
    }
}

// Next after a win, over its whole routing table: the next level when its chapter is on the
// device and unlocked (a replay by the newest level, or by the completed mark in the
// open-levels variant), the unlock at a chapter's end, the chapter screen when the next chapter
// is only partly on the device, in the fun mode and after the last event level, and, when the
// index ends, the fetch of the next chapter (its store pack, past the last pack chapter its
// cloud archives) with the download popup, or the no-connection notice offline. A device
// offline during the level makes its early fetch stop at once, so Next starts the fetch
// itself. Chapters hold 10 levels and the index 30 (chapters 1 to 3); fetches stay pending.
TEST_F(LevelCompletedPopupTest, NextFollowsTheRoutingTableIncludingContentNotYetOnTheDevice) {
    struct Case {
        const char* what;
        // The defaults describe a plain win on level 3 of chapter 1, online and with all content
        // present, so each row below names just what differs from that.
        GameType type = GameType::NormalMode;
        int won = 3;
        int lastChapter = 1;
        int newest = 3;
        // Levels whose content is not on the device, and content folders already there.
        std::vector<int> missing = {};
        std::vector<int> folders = {};
        // The connection is given twice, for the win and for the press, because the level screen
        // tries an early fetch of its own during the level and Next decides again later.
        bool onlineAtWin = true;
        bool online = true;
        bool fetchRunning = false;
        int chapters = 200;
        int lastPackChapter = 52;
        int openLevels = 0;
        // Expected: the stack, the selected level (the won one when nothing was chosen), the
        // newest chapter afterwards, the replay flag of a chosen level and the one fetch asked
        // for ("pack NAME" or "get BUCKET/KEY"), if any.
        std::vector<std::string> stack = {};
        int selected = 0;
        int lastChapterAfter = 1;
        bool replay = false;
        std::string fetch = {};
    };
    // The four places Next can end at, named once so that the rows read as routes. The last two
    // show a popup over the chapter screen.
    const std::vector<std::string> level = {"MainMenu", "Gameplay"};
    const std::vector<std::string> chapters = {"MainMenu", "Episodes"};
    const std::vector<std::string> download = {"MainMenu", "Episodes", "DownloadingChapterPopup"};
    const std::vector<std::string> offline = {"MainMenu", "Episodes",
                                              "ConnectionPopupDownlodImages"};
    // The index ends at level 30, so 31 is the first level the cloud archives have to supply.
    const std::string archive = "get spotdiff-content-test/qjv_level_data/31.zip";
    // The store pack "chapter4" holds levels 76 to 100: packs count 25 levels a chapter.
    std::vector<int> fourthPack;
    // Chapter 4 at 25 levels each runs from 3 * 25 + 1 = 76 to 4 * 25 = 100. These numbers become
    // folder names, so the pack counts as already unpacked.
    for (int n = 76; n <= 100; ++n)
        fourthPack.push_back(n);
    // The replay flag follows from comparing the chosen level with the newest one: level 4 is a
    // replay when the newest is 8 and new when it is 3. Level 10 ends chapter 1, so its next level
    // is 11 in chapter 2, and level 15 missing from 11 to 20 is enough to keep that chapter
    // locked.
    const std::vector<Case> cases = {
        {.what = "the next level, its chapter on the device and unlocked",
         .stack = level,
         .selected = 4},
        {.what = "a level below the newest is a replay",
         .newest = 8,
         .stack = level,
         .selected = 4,
         .replay = true},
        {.what = "open levels: only the completed mark makes a replay",
         .newest = 8,
         .openLevels = 1,
         .stack = level,
         .selected = 4},
        {.what = "a chapter's end with the next chapter on the device: it unlocks",
         .won = 10,
         .newest = 10,
         .stack = level,
         .selected = 11,
         .lastChapterAfter = 2},
        {.what = "a chapter's end with the next chapter already unlocked",
         .won = 10,
         .lastChapter = 2,
         .newest = 20,
         .stack = level,
         .selected = 11,
         .lastChapterAfter = 2,
         .replay = true},
        {.what = "the next chapter partly on the device: no unlock, no fetch",
         .won = 10,
         .newest = 10,
         .missing = {15},
         .stack = chapters,
         .selected = 10},
        {.what = "the next level itself not on the device",
         .missing = {4},
         .stack = chapters,
         .selected = 3},
        {.what = "the index ends: Next fetches the next chapter's store pack",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .onlineAtWin = false,
         .stack = download,
         .selected = 30,
         .lastChapterAfter = 3,
         .fetch = "pack chapter4"},
        {.what = "the index ends past the last pack chapter: Next fetches the cloud archives",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .onlineAtWin = false,
         .lastPackChapter = 3,
         .stack = download,
         .selected = 30,
         .lastChapterAfter = 3,
         .fetch = archive},
        {.what = "the index ends, the next pack's content already in its folders: no popup",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .folders = fourthPack,
         .onlineAtWin = false,
         .stack = chapters,
         .selected = 30,
         .lastChapterAfter = 3},
        {.what = "the index ends while the level screen's early fetch runs: no second one",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .stack = download,
         .selected = 30,
         .lastChapterAfter = 3,
         .fetch = "pack chapter4"},
        {.what = "the index ends while another fetch runs: none more",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .fetchRunning = true,
         .stack = download,
         .selected = 30,
         .lastChapterAfter = 3},
        {.what = "the index ends offline",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .onlineAtWin = false,
         .online = false,
         .stack = offline,
         .selected = 30,
         .lastChapterAfter = 3},
        {.what = "the index ends with every chapter unlocked",
         .won = 30,
         .lastChapter = 3,
         .newest = 30,
         .chapters = 3,
         .stack = chapters,
         .selected = 30,
         .lastChapterAfter = 3},
        {.what = "the fun mode", .type = GameType::FunMode, .stack = chapters, .selected = 3},
        {.what = "the next event level",
         .type = GameType::SpecialEvent,
         .stack = level,
         .selected = 4,
         .replay = true},
        {.what = "after the last event level",
         .type = GameType::SpecialEvent,
         .won = 5,
         .newest = 5,
         .stack = chapters,
         .selected = 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // Created after Boot and local to the loop, so each row starts with empty request lists
        // and both stores are gone before the next Boot takes the harness down.
        platform::ScriptedPackStore packs;
        platform::HeldObjectStore objects;
        H().World().CreateObject("AWSManager")->AddComponent<AWSManager>();
        H().WriteWindow("DownloadingChapterPopup");
        H().WriteWindow("ConnectionPopupDownlodImages");
        // The level-start boost offer is not what the routing is about.
        H().WithholdWindow("BoostPopup");
        // Set before the win, since the early fetch of the level screen goes by the connection it
        // finds during the level.
        reachability_->SetOnline(c.onlineAtWin);
        config->noofchapter_episode = c.chapters;
        config->abtest_episode = c.openLevels;
        // Written through a reference to shared state, so it is assigned in every row and a value
        // of 3 from one row does not reach the next.
        Constants::lastPADChapter() = c.lastPackChapter;
        // Also set before the win, so that the early fetch finds another one running and asks for
        // nothing, just as Next must later.
        DataBaseManager::Instance()->isDownloadInProgress = c.fetchRunning;
        // Refers to the record the profile owns, so the chapter read from it at the end includes
        // the changes made by the win and by Next.
        UserProfileData& record = *Profile()._UserProfileData;
        record._LastUnlockChapter = c.lastChapter;
        record._LastUnlockClassicLevel = c.newest;
        // Five event levels; the newest is the fifth.
        Profile().eventLevelDataList.clear();
        // The event levels carry the numbers 1 to 5, which the classic index uses too, so the
        // number alone does not tell the two lists apart.
        for (int n = 1; n <= 5; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->levelName = std::to_string(n);
            entry->isDataAvailable = true;
            Profile().eventLevelDataList.push_back(entry);
        }
        // With the fifth event level as the newest, going from 3 to 4 is a replay, and after 5
        // there is no further level.
        Profile().LastUnlockEventLevel = 5;

        LevelCompletedPopup_New* window = Win(c.won);
        ASSERT_NE(window, nullptr);
        // The index as the window finds it: 30 levels, some without content.
        Profile().levelDataList.resize(30);
        // Content is taken away after the win, so it affects the routing of Next and not the level
        // that had to be played first.
        for (int n : c.missing)
            Profile().levelDataList.at(static_cast<std::size_t>(n - 1))->isDataAvailable = false;
        for (int n : c.folders)
            fs::create_directories(Folder() / "LevelData" / std::to_string(n));
        // Each row is won as a normal level, because Boot chose that type. The type switches here,
        // so it is Next that sees the fun mode or the event.
        LevelSelection::SetGameType(c.type);
        // The connection may change between the win and the press: the store pack row is offline
        // during the level and online here, which leaves the fetch to Next.
        reachability_->SetOnline(c.online);
        OpenGate();
        window->OnNextLevelButtonPressed();
        H().Advance(1.0);

        EXPECT_EQ(H().StackNames(), c.stack);
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, c.selected);
        // Compares the entry itself, as level 4 exists in both lists: index 3 of the event list is
        // the one that must have been chosen.
        if (c.type == GameType::SpecialEvent && c.selected != c.won) {
            EXPECT_EQ(Gameplay::SelectedLevel(), Profile().eventLevelDataList.at(3));
        }
        EXPECT_EQ(record._LastUnlockChapter, c.lastChapterAfter);
        // The flag is checked where a level was opened, since the other routes choose no level for
        // it to describe.
        if (c.stack == level) {
            EXPECT_EQ(Profile().isLevelReplay(), c.replay);
        }
        std::vector<std::string> fetches;
        for (const std::string& name : packs.requested)
            fetches.push_back("pack " + name);
        // Other requests to the object store are left out; those for level archives are the ones
        // that count as a fetch.
        for (const std::string& request : objects.requests)
            if (request.find("qjv_level_data/") != std::string::npos)
                fetches.push_back(request);
        // Compares the whole list, so a second fetch fails the row as surely as a missing one.
        EXPECT_EQ(fetches,
                  c.fetch.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fetch});
        // Holds for the row in which the chapter moves from 1 to 2. The progress entry then equals
        // the finished chapter, 1, while the record and the setting hold the opened one, 2.
        if (c.lastChapterAfter > c.lastChapter) {
            // The unlock is committed whole: the chapters finished, the record on disk, the
            // chapter the screen tests, and the level screen's new-chapter notice.
            EXPECT_EQ(rows->achievementProgress[9], c.lastChapter);
            EXPECT_EQ(
                UserProfileData::LoadOrCreate(Folder(), Settings(), {}).record->_LastUnlockChapter,
                c.lastChapterAfter);
            EXPECT_EQ(Settings().GetInt("LastOpenChapter", 0), c.lastChapterAfter);
            EXPECT_TRUE(H().RecordedLog().Has(engine::LogLevel::Info, "Gameplay",
                                              "New chapter unlock notification"));
        } else {
            // Without an unlock the setting is not written, even when the next chapter had been
            // opened earlier and level 11 is played.
            EXPECT_EQ(Settings().GetInt("LastOpenChapter", 0), 0);
        }
    }
}

}  // namespace

namespace {

// Without a network or a loaded video the double button pays nothing and says why.
TEST_F(LevelCompletedPopupTest, TheDoubleButtonOfflineOrWithoutAVideoOpensItsNotice) {
    struct Case {
        const char* what;
        bool online;
        bool ready;
        std::string notice;
    };
    // Each row takes away one condition and leaves the other in place, so the notice that opens
    // can be traced to a single cause.
    const std::vector<Case> cases = {
        {"offline", false, true, "ConnectionLostPopup"},
        {"no video loaded", true, false, "WatchMoreVideosPopup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        H().WriteWindow("ConnectionLostPopup");
        // The star has to fill, because without a reward the window does not offer the double
        // video at all.
        Settings().SetFloat(StarReward::kFillKey, 0.85f);
        LevelCompletedPopup_New* window = Win(3);
        ASSERT_NE(window, nullptr);
        OpenGate();
        // Taken after the window opened, so it already contains the single reward: 100 + 200 = 300
        // coins, which must not change any more.
        const int coins = CoinsOnDisk();
        // Changed after the win, so the level and its reward run under normal conditions and the
        // button alone meets the missing network or video.
        reachability_->SetOnline(c.online);
        videos_->SetReady(c.ready);

        window->OnVideoButtonPressed();
        H().Advance(0.5);
        EXPECT_EQ(H().TopWindowName(), c.notice);
        EXPECT_EQ(videos_->Shows(), 0);
        // A late payment or a video starting after the notice would fall into these 5 s, and the
        // reward must still count as not doubled.
        H().Advance(5.0);
        EXPECT_EQ(CoinsOnDisk(), coins);
        EXPECT_FALSE(window->IsRewardDoubled());
    }
}

}  // namespace
