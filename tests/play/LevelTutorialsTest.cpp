#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/WindowLibrary.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/HelpTapToSelect.h"
#include "play/LevelTutorials.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// Every key a tutorial step stores, carried over a relaunch as the device's store keeps them.
const std::vector<std::string> kTutorialKeys = {
    "TimerHintDone",       "AttemptDone",         "HintDone",
    "SpeedModeHelpDone",   "BonusModeHelpDone",   "NightModePlayed",
    "NightModeRetry",      "NightModeHelpDone",   "HelpRobotMode",
    "HelpMultiplayerMode", "LastDifferenceValue", "DifferenceCountABtestDone"};

const std::vector<std::string> kPages = {"TapToSelect", "TapToSelectIdle", "NightModeTapToSelect",
                                         "Timer",       "Attempt",         "Hint",
                                         "SpeedMode",   "BonusMode",       "MoreDifferenceNotify"};

nlohmann::json Node(const std::string& name, bool active = true,
                    nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name},
            {"active", active},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
            {"children", std::move(children)}};
}

// A new player's game on generated content: classic levels 1 to 60 and the remote settings
// at their built-in values, with the help windows the steps open. A game that ships its own
// overlay uses that one; otherwise a plain overlay with every page (each hidden) and the page
// pointers at the paths the steps place.
class LevelTutorialsTest : public ::testing::Test {
  protected:
    void SetUp() override { Launch({}); }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        Constants::isGamePlaying() = false;
        Constants::isRetryTimeAdd() = false;
    }

    // A fresh launch of the game with `stored` in its settings store.
    void Launch(const std::map<std::string, int>& stored) {
        harness_.reset();
        // The steps meet a new player.
        harness_ = std::make_unique<GameHarness>(GameHarness::Options{.newPlayer = true});
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        config->NormalMode_gameplay_timer = 120;
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        config->time_to_show_help_on_difference = 12;
        for (const auto& [key, value] : stored)
            H().GetEngine().Settings().SetInt(key, value);
#ifdef SPOT_LEVEL_DIR
        if (AssetBundleManager* loader = AssetBundleManager::Instance())
            loader->builtInLevelFolder = SPOT_LEVEL_DIR;
#endif
        Profile()._UserProfileData = std::make_unique<UserProfileData>();
        Profile().levelDataList.clear();
        for (int n = 1; n <= 60; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = (n - 1) / 10 + 1;
            entry->levelName = std::to_string(n);
            Profile().levelDataList.push_back(entry);
        }
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        if (!H().Windows().Exists("HelpTapToSelect"))
            WriteOverlay();
        for (const char* name : {"NightModeHelp", "HelpMultiplayer"})
            if (!H().Windows().Exists(name))
                H().WriteWindow(name);
    }
    // Relaunches with the tutorial keys the last run stored.
    void Relaunch() {
        std::map<std::string, int> stored;
        for (const std::string& key : kTutorialKeys)
            if (H().GetEngine().Settings().HasKey(key))
                stored[key] = H().GetEngine().Settings().GetInt(key);
        Launch(stored);
    }
    void WriteOverlay() {
        nlohmann::json pages = nlohmann::json::array();
        for (const std::string& page : kPages) {
            nlohmann::json children = nlohmann::json::array();
            children.push_back(Node("DifferenceImage"));
            children.push_back(
                Node("SafeArea", true,
                     {Node("DifferenceImage"),
                      Node("attemptHolder", true, {Node("imgHeartRed_0", false)}),
                      Node("hint", true, {Node("hintCount", true, {Node("hintCount_text")})})}));
            pages.push_back(Node(page, false, children));
        }
        nlohmann::json layout = Node("HelpTapToSelect", true, {Node("MainContent", true, pages)});
        layout["components"] = {{{"type", "Image"}}, {{"type", "GraphicRaycaster"}}};
        const std::filesystem::path file = H().Windows().SearchRoots().front() /
                                           engine::WindowLibrary::kFolder / "HelpTapToSelect.json";
        std::ofstream(file) << layout.dump(2) << '\n';
    }

    UserProfile& Profile() {
        return *UserProfile::Instance();
    }
    GameHarness& H() {
        return *harness_;
    }
    int Stored(const std::string& key) {
        return H().GetEngine().Settings().GetInt(key);
    }

    Gameplay* Open(int levelNo) {
        LevelSelection::SelectLevel(Profile().levelDataList[static_cast<std::size_t>(levelNo - 1)]);
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        return window ? window->GetComponent<Gameplay>() : nullptr;
    }
    // How often the window `name` was opened since the notices were last cleared.
    int Openings(const std::string& name) const {
        int count = 0;
        for (const auto& notice : harness_->Notices())
            count += notice.isSpawned && notice.name == name ? 1 : 0;
        return count;
    }
    // The overlay's page `page` is on show on the top window.
    bool PageShown(const std::string& page) {
        GameObject* top = H().Stack().PeekScreen();
        const GameObject* shown = top ? top->FindChild("MainContent/" + page) : nullptr;
        return shown != nullptr && shown->ActiveInHierarchy();
    }
    // Closes the open step's window as its page button does: the step's action marked done,
    // the step ended, the window closed through the back rule.
    void CloseStep(Gameplay& level) {
        GameObject* top = H().Stack().PeekScreen();
        ASSERT_NE(top, nullptr);
        if (auto* overlay = top->GetComponent<HelpTapToSelect>())
            overlay->isHelpDone = true;
        level.DestroyHelp(false);
        H().Stack().OnBackButtonPressed(true);
        H().Advance(0.5);
    }
    // Steps frames for up to `seconds` until a help window is the top window.
    bool WaitForHelp(double seconds) {
        for (double t = 0.0; t < seconds; t += GameHarness::kFrame) {
            const std::string top = H().TopWindowName();
            if (top == "HelpTapToSelect" || top == "NightModeHelp" || top == "HelpMultiplayer")
                return true;
            H().Frame();
        }
        return false;
    }

    std::unique_ptr<GameHarness> harness_;
    RemoteConfig* config = nullptr;
};

// A first-time player meets each step once, at its trigger; once its key is stored the same
// trigger opens nothing, in the same run and after a relaunch.
TEST_F(LevelTutorialsTest, EachStepShowsOnceAtItsTriggerAndNeverAgainOnceItsKeyIsStored) {
    struct Step {
        const char* what;
        int levelNo;
        GameModes mode;
        std::map<std::string, int> before;  // stored before the first play
        int hints;
        const char* window;
        const char* page;  // on the overlay; empty for the other windows
        const char* key;
    };
    const std::vector<Step> steps = {
        {"timer, classic level 2",
         2,
         GameModes::RegularMode,
         {},
         0,
         "HelpTapToSelect",
         "Timer",
         "TimerHintDone"},
        {"hearts, classic level 3",
         3,
         GameModes::RegularMode,
         {{"HintDone", 1}},
         0,
         "HelpTapToSelect",
         "Attempt",
         "AttemptDone"},
        {"hint button, level 3 after the hearts",
         3,
         GameModes::RegularMode,
         {{"AttemptDone", 1}},
         0,
         "HelpTapToSelect",
         "Hint",
         "HintDone"},
        {"speed mode",
         7,
         GameModes::SpeedMode,
         {},
         0,
         "HelpTapToSelect",
         "SpeedMode",
         "SpeedModeHelpDone"},
        {"bonus mode",
         8,
         GameModes::BonusMode,
         {},
         0,
         "HelpTapToSelect",
         "BonusMode",
         "BonusModeHelpDone"},
        {"night mode, first play",
         9,
         GameModes::NightMode,
         {},
         0,
         "NightModeHelp",
         "",
         "NightModePlayed"},
        {"robot mode", 10, GameModes::RobotMode, {}, 0, "HelpMultiplayer", "", "HelpRobotMode"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Launch(step.before);
        LevelSelection::SetMode(step.mode);
        H().ClearNotices();
        Gameplay* level = Open(step.levelNo);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(WaitForHelp(6.0));
        EXPECT_EQ(H().TopWindowName(), step.window);
        if (*step.page != '\0') {
            EXPECT_TRUE(PageShown(step.page));
        }
        EXPECT_TRUE(level->isHelpAvailable());
        EXPECT_TRUE(level->isHelpLevel());
        EXPECT_EQ(Stored(step.key), 1);
        EXPECT_FALSE(level->isTimeStarted()) << "the level start waits for the step";
        CloseStep(*level);
        EXPECT_FALSE(level->isHelpAvailable());
        EXPECT_FALSE(level->isHelpLevel());
        EXPECT_EQ(Openings(step.window), 1);

        for (const bool relaunch : {false, true}) {
            SCOPED_TRACE(relaunch ? "after a relaunch" : "same run");
            if (relaunch) {
                Relaunch();
                LevelSelection::SetMode(step.mode);
            } else {
                H().Stack().DeSpawnUIScreen(0.0f);  // leave the level
                H().Advance(1.0);
            }
            H().ClearNotices();
            Gameplay* again = Open(step.levelNo);
            ASSERT_NE(again, nullptr);
            EXPECT_FALSE(WaitForHelp(6.0));
            EXPECT_EQ(Openings(step.window), 0);
            EXPECT_EQ(Stored(step.key), 1);
        }
    }
}

// A step whose trigger comes while a help window is open opens nothing and stores nothing.
TEST_F(LevelTutorialsTest, AStepTriggeredUnderAnOpenHelpWindowDoesNothingAndStoresNothing) {
    Gameplay* level = Open(2);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(WaitForHelp(6.0));
    H().ClearNotices();
    struct Late {
        const char* key;
        std::function<engine::Routine(Gameplay&)> step;
    };
    const std::vector<Late> late = {
        {"AttemptDone",
         [](Gameplay& s) { return LevelTutorials::FunctionForAttemptHelp(s.Parts(), false); }},
        {"HintDone",
         [](Gameplay& s) { return LevelTutorials::FunctionForHintHelp(s.Parts(), false); }},
        {"SpeedModeHelpDone",
         [](Gameplay& s) { return LevelTutorials::FunctionForSpeedModeHelp(s.Parts()); }},
        {"BonusModeHelpDone",
         [](Gameplay& s) { return LevelTutorials::FunctionForBonusModeHelp(s.Parts()); }},
        {"NightModeHelpDone",
         [](Gameplay& s) { return LevelTutorials::FunctionForNightModeHelp(s.Parts()); }},
        {"LastDifferenceValue",
         [](Gameplay& s) { return LevelTutorials::FunctionForABtestNotify1Help(s.Parts(), true); }},
    };
    for (const Late& row : late) {
        SCOPED_TRACE(row.key);
        level->StartCoroutine(row.step(*level));
        H().Advance(3.0);
        EXPECT_FALSE(H().GetEngine().Settings().HasKey(row.key));
        EXPECT_EQ(Openings("HelpTapToSelect"), 0);
        EXPECT_TRUE(PageShown("Timer")) << "the open step stays as it was";
    }
}

// With 15 s left and one difference to go, a player who holds hints and never spent one is
// shown the hint button, in the classic game and in the other game types alike; the speed and
// robot modes never show it.
TEST_F(LevelTutorialsTest, TheFifteenSecondHintStepComesOnAnyLevelButSpeedAndRobot) {
    struct Row {
        const char* what;
        GameType type;
        GameModes mode;
        bool shown;
    };
    const std::vector<Row> rows = {
        {"classic", GameType::NormalMode, GameModes::RegularMode, true},
        {"fun-mode night", GameType::FunMode, GameModes::NightMode, true},
        {"fun-mode speed", GameType::FunMode, GameModes::SpeedMode, false},
        {"fun-mode robot", GameType::FunMode, GameModes::RobotMode, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every other step of these levels is done.
        Launch({{"TimerHintDone", 1},
                {"AttemptDone", 1},
                {"NightModePlayed", 1},
                {"NightModeHelpDone", 1},
                {"SpeedModeHelpDone", 1},
                {"HelpRobotMode", 1},
                {"HelpMultiplayerMode", 2}});
        config->time_to_show_help_on_difference = 1000;
        for (auto* timer : {&config->NormalMode_gameplay_timer, &config->NightMode_gameplay_timer,
                            &config->SpeeMode_gameplay_timer, &config->robotMode_gameplay_timer})
            *timer = 20;
        config->robotMode_EasyAI_MinTime = 1000;
        config->robotMode_EasyAI_MaxTime = 1000;
        Profile()._UserProfileData->_TotalHints = 3;
        LevelSelection::SetGameType(row.type);
        LevelSelection::SetMode(row.mode);
        Gameplay* level = Open(4);
        ASSERT_NE(level, nullptr);
        for (int i = 0; i < 1200 && !level->isTimeStarted(); ++i)
            H().Frame();
        ASSERT_TRUE(level->isTimeStarted());
        ASSERT_GT(level->totalDifference(), 1);
        level->correctAttemptCount() = level->totalDifference() - 1;
        H().ClearNotices();
        bool shown = false;
        for (int i = 0; i < 1200 && !shown && level->timeDifference() >= 14.0f; ++i) {
            H().Frame();
            shown = H().TopWindowName() == "HelpTapToSelect";
        }
        EXPECT_EQ(shown, row.shown);
        if (row.shown) {
            EXPECT_TRUE(PageShown("Hint"));
            EXPECT_EQ(Stored("HintDone"), 1);
            EXPECT_TRUE(level->isPauseTimeCalled()) << "the step holds the clock";
        } else {
            EXPECT_EQ(Openings("HelpTapToSelect"), 0);
            EXPECT_EQ(Stored("HintDone"), 0);
        }
    }
}

#ifdef SPOT_LEVEL_DIR
// Generated content is there for the pointing steps.
bool HaveLevels() {
    return engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "1");
}
#endif

// Classic level 1: two pointing steps in a row, each at the first difference not yet found and
// each making exactly that difference found; then the idle hand after the idle time without a
// tap, gone four seconds later, back twelve seconds after it left, and gone with the next tap.
TEST_F(LevelTutorialsTest, LevelOnePointsTwiceThenTheIdleHandComesAndGoes) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!HaveLevels())
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    Gameplay* level = Open(1);
    ASSERT_NE(level, nullptr);
    for (int find = 0; find < 2; ++find) {
        SCOPED_TRACE(find);
        ASSERT_TRUE(WaitForHelp(4.0));
        EXPECT_TRUE(PageShown("TapToSelect"));
        EXPECT_TRUE(level->isHelpAvailable());
        GameObject* pointed = level->parent_2()->Children()[static_cast<std::size_t>(find)];
        GameObject* pointer =
            H().Stack().PeekScreen()->FindChild("MainContent/TapToSelect/SafeArea/DifferenceImage");
        ASSERT_NE(pointer, nullptr);
        EXPECT_NEAR(pointer->rect().Position().x, pointed->rect().Position().x, 0.01f);
        EXPECT_NEAR(pointer->rect().Position().y, pointed->rect().Position().y, 0.01f);
        // The page's button: the pointed difference becomes found, then the overlay closes.
        if (auto* overlay = H().Stack().PeekScreen()->GetComponent<HelpTapToSelect>())
            overlay->isHelpDone = true;
        level->AnimateTapToSelecetHelpDifference(false);
        H().Stack().OnBackButtonPressed(true);
        H().Advance(1.0);
        EXPECT_EQ(level->correctAttemptCount(), find + 1);
        EXPECT_TRUE(Gameplay::IsFoundOn(level->parent_1().Get(), pointed->Name()));
        EXPECT_EQ(level->isHelpAvailable(), find == 0) << "kept over into the second step";
    }
    EXPECT_FALSE(level->isBackButtonNotCallForHelp());
    H().ClearNotices();

    // The watch ticks from 1 s after the second find; the hand shows on the 12th idle tick.
    H().Advance(10.0);
    EXPECT_EQ(Openings("HelpTapToSelect"), 0);
    ASSERT_TRUE(WaitForHelp(2.5));
    EXPECT_TRUE(PageShown("TapToSelectIdle"));
    const GameObject* third = level->parent_2()->Children()[2];
    EXPECT_EQ(level->lastSelectedHelpChildDifference(), 2) << "the first unfound difference";
    EXPECT_TRUE(level->isHelpAvailable());
    EXPECT_FALSE(Gameplay::IsFoundOn(level->parent_2().Get(), third->Name()));
    // It leaves by itself four ticks later.
    H().Advance(3.5);
    EXPECT_EQ(H().TopWindowName(), "HelpTapToSelect");
    H().Advance(1.0);
    EXPECT_EQ(H().TopWindowName(), "Gameplay");
    EXPECT_FALSE(level->isHelpAvailable());
    EXPECT_EQ(level->timerForHandAnimationHelp(), 0);
    // And points again twelve seconds after it left.
    H().ClearNotices();
    H().Advance(11.0);
    EXPECT_EQ(Openings("HelpTapToSelect"), 0);
    ASSERT_TRUE(WaitForHelp(1.5));
    // The hand's difference: found as the player's find, and the step ends.
    level->DifferenceAttemptForHandAnimationHelp();
    if (auto* overlay = H().Stack().PeekScreen()->GetComponent<HelpTapToSelect>())
        overlay->isHelpDone = true;
    H().Stack().OnBackButtonPressed(true);
    H().Advance(1.0);
    EXPECT_EQ(level->correctAttemptCount(), 3);
    EXPECT_TRUE(Gameplay::IsFoundOn(level->parent_1().Get(), third->Name()));
    EXPECT_FALSE(level->isHelpAvailable());
    EXPECT_EQ(level->lastSelectedHelpChildDifference(), -1);
#endif
}

// Zooming a picture closes an open idle hand and stops the count until the zoom is back at 1.
TEST_F(LevelTutorialsTest, ZoomingHidesTheIdleHandAndStopsTheCount) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!HaveLevels())
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    Gameplay* level = Open(1);
    ASSERT_NE(level, nullptr);
    for (int find = 0; find < 2; ++find) {
        ASSERT_TRUE(WaitForHelp(4.0));
        level->AnimateTapToSelecetHelpDifference(false);
        if (auto* overlay = H().Stack().PeekScreen()->GetComponent<HelpTapToSelect>())
            overlay->isHelpDone = true;
        H().Stack().OnBackButtonPressed(true);
        H().Advance(1.0);
    }
    ASSERT_TRUE(WaitForHelp(13.0));
    GameObject* zoomed = level->parent_1()->Parent();
    zoomed->rect().SetLocalScale({2.0f, 2.0f, 1.0f});
    H().Advance(1.1);
    EXPECT_EQ(H().TopWindowName(), "Gameplay");
    EXPECT_FALSE(level->isHelpAvailable());
    H().ClearNotices();
    H().Advance(20.0);
    EXPECT_EQ(level->timerForHandAnimationHelp(), 0) << "no count while zoomed";
    EXPECT_EQ(Openings("HelpTapToSelect"), 0);
    zoomed->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    H().Advance(10.5);
    EXPECT_EQ(Openings("HelpTapToSelect"), 0);
    EXPECT_TRUE(WaitForHelp(2.0));
#endif
}

}  // namespace
