/*
 * Drives the fun-mode result window from a won level to the screen the player leaves for, on a
 * harness game whose record is a real file. A test boots a game, wins a level through Win, lets
 * the opening show run out with ShowEnds, presses a button and then reads the window stack, the
 * labels and the coins. Coins are reloaded from disk, so a payment counts once it has been saved.
 * Game time moves through Frame and Advance, which is why the length and order of the waits
 * matter. Each Boot replaces the whole game, so window pointers taken before it must not be used
 * afterwards.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "ads/AdsAttemptCounter.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Ports.h"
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
#include "results/LevelCompleteFunMode_New.h"
#include "support/CountingDuel.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedRewardedVideos.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using platform::RewardedVideoOutcome;
using Quillmoor::Controllers::InputController;

// A game with its record and progress file on disk, a level index of 30 levels opened in the
// fun mode, rewarded videos ready, and levels won on the level screen so that the fun-mode
// window opens. A relaunch keeps the data folder's files and boots a fresh game on them.
class LevelCompleteFunModeTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(false); }
    // Builds the game anew in a fixed order: the old one is taken down, the harness comes first
    // because Folder() and H() go through it, and the record and level index follow once the
    // folders and settings they are read with are in place. With relaunch set, the data folder's
    // regular files are carried over and what was held in memory alone is lost, as after a kill.
    void Boot(bool relaunch) {
        // A folder of this run's own: two checkouts may run the test at the same time.
        const fs::path stash = relaunch ? UniqueTempFolder("funmode-relaunch") : fs::path();
        // The files must be copied out before the harness is reset, since Folder() asks the
        // harness for its path and the next harness may answer with another one.
        if (relaunch && harness_) {
            for (const auto& file : fs::directory_iterator(Folder()))
                if (file.is_regular_file())
                    fs::copy_file(file.path(), stash / file.path().filename());
        }
        // The scripted services and the selected level are let go before the harness, so nothing
        // of the old game is still held when its world is destroyed.
        videos_.reset();
        reachability_.reset();
        LevelSelection::SelectLevel(nullptr);
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        reachability_ = std::make_unique<platform::RecordingReachability>();
        videos_ = std::make_unique<platform::ScriptedRewardedVideos>();
        fs::create_directories(Folder());
        if (relaunch) {
            for (const auto& file : fs::directory_iterator(stash))
                fs::copy_file(file.path(), Folder() / file.path().filename(),
                              fs::copy_options::overwrite_existing);
            fs::remove_all(stash);
            // The flag lives in the settings store rather than in the copied files, so it is set
            // by hand, and before LoadOrCreate below reads the record with those settings.
            Settings().SetInt(std::string(UserProfileData::kEncryptorFlagKey), 1);
        }
        // Set before the record and the level rows are loaded, because both are meant to come from
        // this game's own data folder.
        XMLParser::SetFolders(Folder(), H().GetPaths().Resources());
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        // One frame runs before the values are assigned, so nothing the new component does in its
        // first frame can overwrite them.
        H().Frame();
        config->NormalMode_gameplay_timer = 80;
        config->nooflevel_chapter_episode = 10;
        config->noofchapter_episode = 200;
        config->Multiplayer_UnlockAfterLevels = 100;
        // With all three modes at 5, a first clear is worth 5 coins unless a test assigns its own
        // settings after Boot.
        config->funmode_night_coin_value = 5;
        config->funmode_speed_coin_value = 5;
        config->funmode_robot_coin_value = 5;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(Folder(), H().GetEngine().Settings(), {});
        // A first boot starts from known numbers and saves them at once, because CoinsOnDisk reads
        // the file: 100 coins, and fun level 1 as the newest. A relaunch skips this, or it would
        // overwrite the very record it is meant to read back.
        if (!relaunch) {
            load.record->_LastUnlockClassicLevel = 12;
            load.record->_LastUnlockFunLevel = 1;
            load.record->_FreeCoins = load.record->_TotalCoins = 100;
            ASSERT_TRUE(load.record->UserProfileDataClassToXml(false).Ok());
        }
        // The record moves into the profile, so load.record is empty from here on.
        Profile()._UserProfileData = std::move(load.record);
        // Cleared first so that the list holds just the rows parsed next; Entry and Win rely on
        // level n standing at index n - 1.
        Profile().levelDataList.clear();
        rows = H().World().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
        rows->neighbours().nooflevel_chapter_episode = 10;
        rows->ParseXML_LevelData();
        // Levels count as present on the device without any content files being written for them.
        for (const auto& level : Profile().levelDataList)
            level->isDataAvailable = true;
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SetReplay(false);
        AdMobController::Instance()->Init();
        LocaleManager::SetResources(H().GetPaths().Resources(), nullptr);
        LocaleManager::Instance();
        H().WriteWindow("Episodes");
    }
    // Takes the game down in the same order as Boot does. The folders and the locale resources are
    // static and outlive the harness, so they are emptied last and do not point into a finished
    // game for the next test.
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
    // Loads the record afresh from its file instead of asking the profile, so a coin change that
    // was made in memory but not saved does not show here.
    int CoinsOnDisk() {
        return UserProfileData::LoadOrCreate(Folder(), Settings(), {}).record->_TotalCoins;
    }
    // Level numbers start at 1 and the list at 0; at() throws for a number outside the index.
    LevelImageData& Entry(int levelNo) {
        return *Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1));
    }

    // Plays level `levelNo` in `mode` over the home window and finds every difference; returns
    // the fun-mode window once open.
    LevelCompleteFunMode_New* Win(int levelNo, GameModes mode) {
        // Type, mode and level are chosen before the level screen is spawned, since that screen
        // plays whatever is selected at that moment.
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SetMode(mode);
        LevelSelection::SelectLevel(
            Profile().levelDataList.at(static_cast<std::size_t>(levelNo - 1)));
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        // Waits for the level's clock to start, for at most 600 frames, so a level that does not
        // start ends in a failed check and not in an endless loop.
        for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
            H().Frame();
        if (mode == GameModes::RobotMode) {
            // The robot mode ends by the score: the player is ahead.
            Profile().MePlayerProfileData.score = 7;
            Profile().otherPlayerProfileData.score = 3;
            level->SpawnLevelFailedOrComplete();
            // The extra 0.1 s carries the clock just past the delay, so the window is about 0.1 s
            // old when it is returned. Tests that time the window count from there.
            H().Advance(LevelEnd::kFunModeWonDelay + 0.1);
        } else {
            // The win is played by starting the level's own completion coroutine, without tapping
            // any differences. This way has two waits to sit out, the won delay and then the
            // fun-mode delay, while the robot branch has one.
            level->StartCoroutine("LevelCompleteAnimationComplete",
                                  level->LevelCompleteAnimationComplete());
            H().Advance(LevelEnd::kWonDelay + LevelEnd::kFunModeWonDelay + 0.1);
        }
        // Null when another window, or none, is on top, so callers assert the result before using
        // it.
        GameObject* top = H().Stack().PeekScreen();
        return top != nullptr ? top->GetComponent<LevelCompleteFunMode_New>() : nullptr;
    }
    // Runs the show to its end; input is open again.
    void ShowEnds() {
        // Counted from the moment Win returns, so the window is a little older than kInputClosed +
        // 0.2 at the end, which leaves room for the input gate to open.
        H().Advance(LevelCompleteFunMode_New::kInputClosed + 0.2);
        ASSERT_TRUE(InputController::canInput());
    }
    // A missing object counts as not shown, so a check for hidden also passes when the object does
    // not exist; a check for shown needs the object itself.
    static bool Shown(const GameObject* object) {
        return object != nullptr && object->ActiveSelf();
    }
    bool Shown(LevelCompleteFunMode_New& window, const std::string& path) {
        return Shown(window.gameObject()->FindChild(path));
    }
    std::string Label(LevelCompleteFunMode_New& window, const std::string& path) {
        GameObject* object = window.gameObject()->FindChild(path);
        auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }

    // Declared before the two services, so it is destroyed after them even when TearDown did not
    // reset them.
    std::unique_ptr<GameHarness> harness_;
    std::unique_ptr<platform::RecordingReachability> reachability_;
    std::unique_ptr<platform::ScriptedRewardedVideos> videos_;
    // Both pointers lead to components in the harness's world. Each Boot assigns them again, and
    // they dangle once the harness is reset.
    RemoteConfig* config = nullptr;
    UserDataManager* rows = nullptr;
};

// Each mode pays its own setting, in the record the moment the window opens, and the show
// that follows pays nothing more.
TEST_F(LevelCompleteFunModeTest, AFirstClearPaysTheModesCoinsOnceAsTheWindowOpens) {
    struct Case {
        GameModes mode;
        int night, speed, robot;
        int paid;
    };
    // The settings 3, 4 and 6 differ so that paying by the wrong mode's value shows: speed mode
    // takes 100 coins to 104, not to 103 or 106. The row with 5 for every mode covers equal
    // values.
    const std::vector<Case> cases = {
        {GameModes::NightMode, 3, 4, 6, 3},   {GameModes::SpeedMode, 3, 4, 6, 4},
        {GameModes::RobotMode, 3, 4, 6, 6},   {GameModes::SpeedMode, 5, 5, 5, 5},
        {GameModes::NightMode, -20, 5, 5, 0},  // a negative setting takes nothing away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Boot(false);
        // Assigned after Boot, which puts 5 in each setting, and before Win, because the coins are
        // paid during the win.
        config->funmode_night_coin_value = c.night;
        config->funmode_speed_coin_value = c.speed;
        config->funmode_robot_coin_value = c.robot;
        const int before = CoinsOnDisk();
        LevelCompleteFunMode_New* window = Win(1, c.mode);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsFirstClear());
        EXPECT_EQ(CoinsOnDisk(), before + c.paid) << "paid when the window opened";
        ShowEnds();
        // Runs well past the show, so a payment tied to the end of an animation would be caught by
        // the next check.
        H().Advance(5.0);
        EXPECT_EQ(CoinsOnDisk(), before + c.paid) << "the show pays nothing more";
        EXPECT_EQ(Label(*window, "MainContent/Reward/WithReward/Value"),
                  "+" + std::to_string(c.paid));
        // The reward panel and the video button follow the first clear, not the amount: they are
        // expected even in the row with -20, where the label reads "+0".
        EXPECT_TRUE(Shown(window->withRewardObj.Get()));
        EXPECT_FALSE(Shown(window->withOutRewardObj.Get()));
        EXPECT_TRUE(Shown(window->videobtnGreen.Get()));
        // The night button carries its own mode's setting whichever mode was won, with a negative
        // one shown as 0.
        EXPECT_EQ(Label(*window, "MainContent/Modes/nightMode_enable/Coins"),
                  std::to_string(c.night < 0 ? 0 : c.night));
    }
}

// A window left at once (a kill or the back key long before the reward panel) has paid; a
// window shown again after a shop above it closed pays nothing again.
TEST_F(LevelCompleteFunModeTest, LeavingEarlyOrComingBackNeitherLosesNorRepeatsTheCoins) {
    const int before = CoinsOnDisk();
    LevelCompleteFunMode_New* window = Win(1, GameModes::NightMode);
    ASSERT_NE(window, nullptr);
    H().WriteWindow("CoinShopPopup");
    // The show keeps input closed for kInputClosed, so the gate is forced open here to reach the
    // shop while the show is still running.
    InputController::_canInput() = true;
    window->OnAddCoinButton();
    ASSERT_EQ(H().TopWindowName(), "CoinShopPopup");
    H().Advance(0.5);
    // This first back closes the shop and uncovers the result window; the second one, further
    // down, leaves the window for the chapter screen.
    H().Stack().OnBackButtonPressed(true);
    ASSERT_EQ(H().TopWindowName(), "LevelCompleteFunMode_New");
    // Long enough for the show to run out after the interruption. The total stays at 100 + 5 =
    // 105, and PaidCoins still reports the 5 of the one payment.
    H().Advance(8.0);
    EXPECT_EQ(CoinsOnDisk(), before + 5);
    EXPECT_EQ(window->PaidCoins(), 5);
    H().Stack().OnBackButtonPressed(true);
    H().Advance(1.0);
    EXPECT_EQ(H().StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
    EXPECT_EQ(CoinsOnDisk(), before + 5);
}

// The played flags are in the progress file, so after a relaunch the same mode pays nothing
// and shows the no-reward panel without a video, while another mode still pays.
TEST_F(LevelCompleteFunModeTest, AModePlayedBeforePaysNothingAlsoAfterARelaunch) {
    const int before = CoinsOnDisk();
    LevelCompleteFunMode_New* first = Win(2, GameModes::SpeedMode);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CoinsOnDisk(), before + 5);

    // The window in first belongs to the game that ends here and is not touched again.
    Boot(true);
    // Checked before the second win, since without the flag in the reloaded index the level would
    // count as a first clear and the rest of the test would prove nothing.
    ASSERT_TRUE(Entry(2).isSpeedModePlayed) << "the relaunch read the progress file";
    ASSERT_EQ(CoinsOnDisk(), before + 5);
    LevelCompleteFunMode_New* again = Win(2, GameModes::SpeedMode);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsFirstClear());
    ShowEnds();
    EXPECT_EQ(CoinsOnDisk(), before + 5);
    EXPECT_TRUE(Shown(again->withOutRewardObj.Get()));
    EXPECT_FALSE(Shown(again->withRewardObj.Get()));
    EXPECT_FALSE(Shown(again->videobtnGreen.Get()));
    EXPECT_FALSE(Shown(again->videobtnPink.Get()));
    // The window has to be left before the next win, so that the level screen is spawned over the
    // home and chapter windows and not over an old result.
    H().Stack().OnBackButtonPressed(true);
    H().Advance(1.0);

    LevelCompleteFunMode_New* night = Win(2, GameModes::NightMode);
    ASSERT_NE(night, nullptr);
    // The flag is kept per mode: speed paid 5 once and night pays its own 5, so 100 becomes 110.
    EXPECT_EQ(CoinsOnDisk(), before + 10);
}

// The win itself pays 5 in every row. A completed video adds the same 5 again, 10 in all, while a
// failed or early-closed one leaves the 5 and the window as they were.
TEST_F(LevelCompleteFunModeTest, TheDoubleVideoPaysOnceMoreOnlyWhenCompleted) {
    struct Case {
        RewardedVideoOutcome outcome;
        int paid;
        const char* doubleLabel;
        std::vector<std::string> stackAfter;
    };
    const std::vector<Case> cases = {
        {RewardedVideoOutcome::Completed, 10, "x 10", {"MainMenu", "Episodes"}},
        {RewardedVideoOutcome::Failed,
         5,
         "x 5",
         {"MainMenu", "Gameplay", "LevelCompleteFunMode_New"}},
        {RewardedVideoOutcome::ClosedEarly,
         5,
         "x 5",
         {"MainMenu", "Gameplay", "LevelCompleteFunMode_New"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Boot(false);
        const int before = CoinsOnDisk();
        LevelCompleteFunMode_New* window = Win(1, GameModes::SpeedMode);
        ASSERT_NE(window, nullptr);
        ShowEnds();
        // The outcome is set before the button is pressed, and Finish delivers it later, so the
        // video can be seen showing in between.
        videos_->SetOutcome(c.outcome);
        window->OnVideoButtonPressed();
        H().Advance(0.3);
        ASSERT_TRUE(videos_->Showing());
        videos_->Finish();
        H().Advance(1.0);
        EXPECT_EQ(CoinsOnDisk(), before + c.paid);
        // Read before the wait below, because after a completed video the window is left during
        // that wait and its pointer may no longer be used.
        EXPECT_EQ(Label(*window, "MainContent/Reward/WithReward/Double/Value"), c.doubleLabel);
        // A further completed notice of the placement, not asked for by this window, pays
        // nothing.
        AdMobController::OnAdVideoCompleted.Raise(AdPlacement::levelcomplete2x);
        H().Advance(LevelCompleteFunMode_New::kNextAfterVideo + 0.5);
        EXPECT_EQ(H().StackNames(), c.stackAfter);
        // Compares two truths at once: the level screen is gone after a completed video and still
        // there after the other two outcomes.
        EXPECT_EQ(Gameplay::Existing() == nullptr, c.outcome == RewardedVideoOutcome::Completed);
        H().Advance(5.0);
        EXPECT_EQ(CoinsOnDisk(), before + c.paid) << "nothing more is paid later";
    }
}

// Every way out of the window, and what it leaves: the chapter screen without a level screen,
// the classic chapters, or the same level opened anew in the chosen mode (played or not).
TEST_F(LevelCompleteFunModeTest, EachButtonEndsOnItsScreen) {
    struct Case {
        const char* what;
        std::function<void(LevelCompleteFunMode_New&)> press;
        std::vector<std::string> stackAfter;
        GameType typeAfter;
        GameModes modeAfter;
    };
    // The win is in night mode in each row, so a mode button is proven by the mode that follows:
    // speed and robot change it, and night opens the same mode again. The classic button changes
    // the game type and leaves the mode alone.
    const std::vector<Case> cases = {
        {"next",
         [](auto& w) { w.OnNextLevelButton(); },
         {"MainMenu", "Episodes"},
         GameType::FunMode,
         GameModes::NightMode},
        {"back",
         [](auto& w) { w.OnBackButton(); },
         {"MainMenu", "Episodes"},
         GameType::FunMode,
         GameModes::NightMode},
        {"classic",
         [](auto& w) { w.OnClassicButton(); },
         {"MainMenu", "Episodes"},
         GameType::NormalMode,
         GameModes::NightMode},
        {"night (played)",
         [](auto& w) { w.OnNightModeButton(); },
         {"MainMenu", "Gameplay"},
         GameType::FunMode,
         GameModes::NightMode},
        {"speed",
         [](auto& w) { w.OnSpeedModeButton(); },
         {"MainMenu", "Gameplay"},
         GameType::FunMode,
         GameModes::SpeedMode},
        {"robot",
         [](auto& w) { w.OnRobotModeButton(); },
         {"MainMenu", "Gameplay"},
         GameType::FunMode,
         GameModes::RobotMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(false);
        LevelCompleteFunMode_New* window = Win(3, GameModes::NightMode);
        ASSERT_NE(window, nullptr);
        ShowEnds();
        c.press(*window);
        H().Advance(1.0);
        EXPECT_EQ(H().StackNames(), c.stackAfter);
        EXPECT_EQ(Profile()._GameType(), c.typeAfter);
        EXPECT_EQ(Profile()._GameMode(), c.modeAfter);
        // The selection outlives the window, so level 3 stays selected on the chapter screen as
        // well as in a reopened level.
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 3) << "no other level is chosen";
        EXPECT_EQ(Profile()._UserProfileData->_LastUnlockChapter, 1) << "no chapter touched";
    }
}

// Plays level 4 in night, speed and robot mode within one boot, so the flags of the earlier wins
// are still there when the robot window is built. By then all three modes have been played, the
// robot mode by the win that opened this window.
TEST_F(LevelCompleteFunModeTest, TheModesPlayedBeforeShowTheirPlayedFaces) {
    for (GameModes played : {GameModes::NightMode, GameModes::SpeedMode}) {
        ASSERT_NE(Win(4, played), nullptr);
        ShowEnds();
        H().Stack().OnBackButtonPressed(true);
        H().Advance(1.0);
    }
    LevelCompleteFunMode_New* window = Win(4, GameModes::RobotMode);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Label(*window, "MainContent/Awesome"), "You beat the robot!");
    ShowEnds();
    for (const char* mode : {"night", "speed", "robot"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(Shown(*window, std::string("MainContent/Modes/") + mode + "Mode_enable"));
        EXPECT_TRUE(Shown(*window, std::string("MainContent/Modes/") + mode + "Mode_disable"));
    }
    EXPECT_TRUE(window->IsFirstClear()) << "robot mode was new on the level";
}

// Winning the newest fun level when it is the last level of the last chapter opens the
// all-levels screen 8.5 s after the window shows; any other win does not.
TEST_F(LevelCompleteFunModeTest, TheLastFunLevelOfTheGameOpensTheAllLevelsScreen) {
    struct Case {
        const char* what;
        int won;
        int newestFun;
        int chapters;
        bool allLevels;
    };
    // The game's last level is chapters times levels per chapter. With one chapter of 10 that is
    // level 10, so the first row qualifies; with two it is 20, so level 10 does not; level 9 is
    // the newest but not the last.
    const std::vector<Case> cases = {
        {"the last level, newest", 10, 10, 1, true},
        {"the last level of chapter 1 of 2", 10, 10, 2, false},
        {"an earlier level, newest", 9, 9, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(false);
        H().WriteWindow("MoreGamesMainMenu");
        // Boot sets 200 chapters, so the row's own number has to be assigned after it and before
        // the win.
        config->noofchapter_episode = c.chapters;
        config->nooflevel_chapter_episode = 10;
        Profile()._UserProfileData->_LastUnlockChapter = 1;
        Profile()._UserProfileData->_LastUnlockFunLevel = c.newestFun;
        ASSERT_NE(Win(c.won, GameModes::NightMode), nullptr);
        // The window opened 0.1 s ago.
        H().Advance(8.5 - 0.1 - 0.2);
        EXPECT_EQ(H().TopWindowName(), "LevelCompleteFunMode_New");
        H().Advance(0.4);
        EXPECT_EQ(H().TopWindowName(),
                  c.allLevels ? "MoreGamesMainMenu" : "LevelCompleteFunMode_New");
    }
}

// The first clear's coins are paid with the win, 4.5 s before the window opens: a kill in
// that wait (a relaunch on the files as they are) keeps them, and the mode, played since the
// win, pays nothing again.
TEST_F(LevelCompleteFunModeTest, AKillBeforeTheWindowOpensKeepsTheFirstClearCoins) {
    const int before = CoinsOnDisk();
    // Repeats the opening steps of Win by hand, because Win would wait until the window is open
    // and this test has to stop before that. The game type is still the fun mode that Boot chose,
    // and index 1 is level 2.
    LevelSelection::SetMode(GameModes::SpeedMode);
    LevelSelection::SelectLevel(Profile().levelDataList.at(1));
    GameObject* screen = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
    ASSERT_NE(screen, nullptr);
    auto* level = screen->GetComponent<Gameplay>();
    for (int i = 0; i < 600 && !level->isTimeStarted(); ++i)
        H().Frame();
    level->StartCoroutine("LevelCompleteAnimationComplete",
                          level->LevelCompleteAnimationComplete());
    // One second is enough for the win to be recorded and well short of the 4.5 s wait for the
    // window.
    H().Advance(1.0);
    ASSERT_EQ(H().TopWindowName(), "Gameplay") << "the window is not open yet";
    EXPECT_EQ(CoinsOnDisk(), before + 5);

    Boot(true);
    ASSERT_TRUE(Entry(2).isSpeedModePlayed);
    EXPECT_EQ(CoinsOnDisk(), before + 5);
    LevelCompleteFunMode_New* again = Win(2, GameModes::SpeedMode);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsFirstClear());
    ShowEnds();
    EXPECT_EQ(CoinsOnDisk(), before + 5);
}

// The coins are paid by the win and the window reports that amount, so PaidCoins and the "+5"
// label must agree with a single rise from 100 to 105 on disk.
TEST_F(LevelCompleteFunModeTest, TheWindowPaysWhatTheWinPaidAndShowsItAsPaid) {
    const int before = CoinsOnDisk();
    LevelCompleteFunMode_New* window = Win(1, GameModes::RobotMode);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsFirstClear());
    EXPECT_EQ(window->PaidCoins(), 5);
    ShowEnds();
    EXPECT_EQ(CoinsOnDisk(), before + 5) << "once, by the win";
    EXPECT_EQ(Label(*window, "MainContent/Reward/WithReward/Value"), "+5");
}

TEST_F(LevelCompleteFunModeTest, EveryActivationCountsAnInterstitialAttempt) {
    LevelCompleteFunMode_New* window = Win(1, GameModes::NightMode);
    ASSERT_NE(window, nullptr);
    // The count after opening is taken as the base, and not assumed to be 1, since the level
    // before the window may have counted attempts too.
    const int afterOpening = AdsAttemptCounter::currentAttemptCount();
    EXPECT_GE(afterOpening, 1);
    H().WriteWindow("CoinShopPopup");
    InputController::_canInput() = true;
    window->OnAddCoinButton();
    // The window is hidden and shown again by hand, with a frame after each change, which makes
    // exactly one further activation and so one further attempt.
    window->gameObject()->SetActive(false);
    H().Frame();
    H().Stack().OnBackButtonPressed(true);
    window->gameObject()->SetActive(true);
    H().Frame();
    EXPECT_EQ(AdsAttemptCounter::currentAttemptCount(), afterOpening + 1);
}

// The duel button leaves the level for the opponent search over the home window, which is
// shown again: nothing is left hidden under the search.
TEST_F(LevelCompleteFunModeTest, TheDuelExitOpensTheSearchOverTheHomeWindow) {
    H().WriteWindow("opponentFindScreen");
    LevelCompleteFunMode_New* window = Win(1, GameModes::NightMode);
    ASSERT_NE(window, nullptr);
    ShowEnds();
    GameObject* home = H().Stack().GameWindowStack.front().Get();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->Name(), "MainMenu");
    home->SetActive(false);  // hidden under the full-screen level, as in the game
    // The connection is set before the press, because the duel button needs the network to reach
    // the opponent search.
    reachability_->SetOnline(true);
    window->OnMultiplayerButtonPressed();
    H().Advance(1.0);
    EXPECT_EQ(H().StackNames(), (std::vector<std::string>{"MainMenu", "opponentFindScreen"}));
    EXPECT_TRUE(home->ActiveSelf()) << "the home window is shown again";
    EXPECT_EQ(Gameplay::Existing(), nullptr);
}

}  // namespace
