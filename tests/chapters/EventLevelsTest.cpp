// The special event on the chapter screen: the event row and grid in place of the chapter list
// behind the event switch, the event buttons' looks and taps, and an event level played from
// its button to the level-complete window.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/AssetBundleManager.h"
#include "chapters/ChapterScreenFixture.h"
#include "engine/Button.h"
#include "engine/FileSystem.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "play/Gameplay.h"
#include "profile/LevelSelection.h"
#include "profile/XMLParser.h"
#include "results/StuckOnLevelPopup.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::FileSystem;
using engine::GameObject;

constexpr const char* kEventGrid =
    "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/"
    "chapterList/SummerEventLevel";

class EventLevelsTest : public ChapterScreenFixture {
  protected:
    void SetUp() override {
        // The content manager is up (its start-up has run, for the event this game knows)
        // before the event index is laid down.
        harness.GetEngine().Settings().SetString("EventName", Constants::_EventName());
        AssetBundleManager::Instance();
        harness.Frame();
        Index(50);
        Progress(2, 30);
        config->noofchapter_episode = 2;
        config->nooflevel_chapter_episode = 25;
        EventIndex(25, {{4, "4_H"}, {7, "7_sm"}, {12, "12_h"}});
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        XMLParser::SetFolders({}, {});
    }

    // Gives the event level with bundle name `bundle` the content of a generated level, read
    // from the event's own "event" + name folder; false when no generated level is at hand.
    bool EventContent(const std::string& bundle) {
#ifndef SPOT_LEVEL_DIR
        (void)bundle;
        return false;
#else
        const fs::path generated = fs::path(SPOT_LEVEL_DIR) / "2";
        if (!FileSystem::FolderExists(generated))
            return false;
        const fs::path root = harness.GetPaths().Data() / "built-in";
        fs::create_directories(root);
        fs::copy(generated, root / ("event" + bundle), fs::copy_options::recursive);
        AssetBundleManager::Instance()->builtInLevelFolder = root;
        XMLParser::SetFolders(harness.GetPaths().Data(), harness.GetPaths().Resources());
        return true;
#endif
    }

    // `levels` event entries named by their number unless `names` gives a name.
    void EventIndex(int levels, const std::map<int, std::string>& names = {}) {
        profile->eventLevelDataList.clear();
        for (int n = 1; n <= levels; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            const auto named = names.find(n);
            entry->levelName = named != names.end() ? named->second : std::to_string(n);
            entry->isDataAvailable = true;
            profile->eventLevelDataList.push_back(entry);
        }
    }
    void OpenEvent(int newestEventLevel) {
        Constants::isSpecialEvent() = true;
        profile->LastUnlockEventLevel = newestEventLevel;
        Open(GameType::SpecialEvent);
    }
    static GameObject* EventButton(int level) {
        GameObject* grid = GameObject::Find(kEventGrid);
        return grid != nullptr ? grid->FindChild(std::to_string(level)) : nullptr;
    }
    static bool Tappable(const GameObject* button) {
        const auto* tap = button != nullptr ? button->GetComponent<engine::Button>() : nullptr;
        return tap != nullptr && tap->Enabled();
    }
    static int EventButtons() {
        GameObject* grid = GameObject::Find(kEventGrid);
        return grid != nullptr ? static_cast<int>(grid->ChildCount()) - 1 : -1;
    }
    static bool Scrolls() {
        GameObject* scroll =
            GameObject::Find("UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll");
        auto* view = scroll != nullptr ? scroll->GetComponent<engine::ScrollRect>() : nullptr;
        return view != nullptr && view->Vertical();
    }
};

// The event list exists only with the switch on and the event's game type; any other showing
// is the classic chapter list, which scrolls again after the event switched scrolling off.
TEST_F(EventLevelsTest, TheEventListFollowsItsSwitch) {
    struct Case {
        const char* what;
        bool eventSwitch;
        GameType type;
        bool eventList;
    };
    const std::vector<Case> cases = {
        {"switch off", false, GameType::SpecialEvent, false},
        {"switch on, the event", true, GameType::SpecialEvent, true},
        {"switch on, classic", true, GameType::NormalMode, false},
        {"switch on, the event again", true, GameType::SpecialEvent, true},
        {"switch on, classic after the event", true, GameType::NormalMode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Constants::isSpecialEvent() = c.eventSwitch;
        profile->LastUnlockEventLevel = 3;
        Open(c.type);
        EXPECT_EQ(GameObject::Find(kEventGrid) != nullptr, c.eventList);
        EXPECT_EQ(Row(1) != nullptr, !c.eventList);
        EXPECT_EQ(Scrolls(), !c.eventList);
        if (c.eventList) {
            EXPECT_EQ(EventButtons(), 25);
            EXPECT_EQ(profile->_GameType(), GameType::SpecialEvent);
        } else {
            EXPECT_EQ(profile->_GameType(), GameType::NormalMode)
                << "without the event the screen is the classic one";
        }
        harness.PressBack();
        harness.Advance(1.0);
    }
}

// Open up to the newest event level, the newest one with its skip offer except on the last
// level of the event, the gift mark only on level 25, and the event's own name rule.
TEST_F(EventLevelsTest, EventButtonsShowTheEventsProgress) {
    struct Case {
        int newest;
        int button;
        bool tappable;
        bool newestLook;
        bool skipOffer;
        bool hard;
        bool gift;
    };
    const std::vector<Case> cases = {
        {1, 1, true, true, true, false, false},    {1, 2, false, false, false, false, false},
        {25, 25, true, true, false, false, true},  {25, 24, true, false, false, false, false},
        {4, 4, true, true, true, true, false},     {12, 12, true, true, true, false, false},
        {30, 25, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("newest " + std::to_string(c.newest) + ", button " + std::to_string(c.button));
        OpenEvent(c.newest);
        GameObject* button = EventButton(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Tappable(button), c.tappable);
        EXPECT_EQ(
            Shown(button, "imgCurrentLvlBg_sliced") || Shown(button, "imgHardCurrentLvlBg_sliced"),
            c.newestLook);
        EXPECT_EQ(Shown(button, "skip_Video_Coin"), c.skipOffer);
        EXPECT_EQ(Shown(button, "HardTag") || Shown(button, "imgHardLvlBg_sliced"), c.hard)
            << "\"12_h\" is lower-cased, never hard, in the event";
        EXPECT_EQ(Shown(button, "imgGiftBg"), c.gift);
        harness.PressBack();
        harness.Advance(1.0);
    }
}

TEST_F(EventLevelsTest, AShortEventIndexGivesFewerButtonsAndNoGift) {
    EventIndex(10);
    OpenEvent(3);
    EXPECT_EQ(EventButtons(), 10);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(Shown(EventButton(n), "imgGiftBg")) << n;
}

// A tap plays the event level in the mode its name gives, as a replay below the newest event
// level, and the game type stays the event's.
TEST_F(EventLevelsTest, ATapPlaysTheEventLevelInItsMode) {
    struct Case {
        int newest;
        int button;
        GameModes mode;
        bool speedFlag;
        bool replay;
        bool robotOnly = false;  // the switch that turns every classic level into a robot level
    };
    const std::vector<Case> cases = {
        {9, 7, GameModes::SpeedMode, true, true},
        {9, 7, GameModes::SpeedMode, true, true, true},
        {9, 9, GameModes::RegularMode, false, false, true},
        {7, 7, GameModes::SpeedMode, true, false},
        {9, 9, GameModes::RegularMode, false, false},
        {9, 4, GameModes::RegularMode, false, true},
    };
    for (const char* bundle : {"7_sm", "9", "4_h"})
        if (!EventContent(bundle))
            GTEST_SKIP() << "no generated levels";
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button) + (c.robotOnly ? ", robot only" : ""));
        Constants::isOnlyRobotMode() = c.robotOnly;
        OpenEvent(c.newest);
        LevelSelection::SetSpeedMode(!c.speedFlag);
        UntilInputOpens();
        ASSERT_TRUE(harness.Tap(std::string(kEventGrid) + "/" + std::to_string(c.button)));
        // Until the level screen has just opened.
        for (double t = 0.0; t < 2.0 && harness.TopWindowName() != "Gameplay";
             t += engine::GameHarness::kFrame)
            harness.Frame();
        EXPECT_EQ(harness.TopWindowName(), "Gameplay");
        ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel(),
                  profile->eventLevelDataList.at(static_cast<std::size_t>(c.button - 1)))
            << "the event entry, not the classic level of that number";
        EXPECT_EQ(profile->_GameMode(), c.mode);
        EXPECT_EQ(profile->isSpeedMode(), c.speedFlag);
        EXPECT_EQ(profile->isLevelReplay(), c.replay);
        EXPECT_EQ(profile->_GameType(), GameType::SpecialEvent);
        // Back to the home window: the level screen leaves for the chapter screen, which
        // closes.
        if (Gameplay* level = Gameplay::Existing())
            level->isHomeButtonPressed() = true;
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
        ASSERT_EQ(harness.StackNames(), std::vector<std::string>{"MainMenu"});
        LevelSelection::SelectLevel(nullptr);
    }
    Constants::isOnlyRobotMode() = false;
}

// An event button presses through the button pattern: its level is chosen a button delay
// after the tap, and a second press while that choice is pending (a gate opened early) starts
// no second hand-over.
TEST_F(EventLevelsTest, ASecondPressWhileTheFirstIsPendingStartsNoSecondHandOver) {
    for (const char* bundle : {"7_sm", "4_h"})
        if (!EventContent(bundle))
            GTEST_SKIP() << "no generated levels";
    OpenEvent(9);
    UntilInputOpens();
    ASSERT_TRUE(harness.Tap(std::string(kEventGrid) + "/7"));
    EXPECT_EQ(Gameplay::SelectedLevel(), nullptr) << "chosen only after the button delay";
    Quillmoor::Controllers::InputController::EnableInput(false);
    ASSERT_TRUE(harness.Tap(std::string(kEventGrid) + "/4"));
    harness.Advance(2.0);
    EXPECT_EQ(Gameplay::SelectedLevel(), profile->eventLevelDataList.at(6));
    EXPECT_EQ(harness.StackNames(), (std::vector<std::string>{"MainMenu", "Gameplay"}));
}

TEST_F(EventLevelsTest, ALockedEventButtonTakesNoTap) {
    OpenEvent(2);
    UntilInputOpens();
    harness.Tap(std::string(kEventGrid) + "/5");
    harness.Advance(1.5);
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    EXPECT_EQ(Gameplay::SelectedLevel(), nullptr);
}

// An event level read from its own "event" content folder, played from its button to the end:
// the level-complete window follows and the next event level unlocks.
TEST_F(EventLevelsTest, AnEventLevelPlaysFromItsButtonToTheWin) {
    if (!EventContent("2"))
        GTEST_SKIP() << "no generated levels";
    OpenEvent(2);
    UntilInputOpens();
    ASSERT_TRUE(harness.Tap(std::string(kEventGrid) + "/2"));
    harness.Advance(3.0);
    ASSERT_EQ(harness.TopWindowName(), "Gameplay");
    GameObject* window = harness.Stack().PeekScreen();
    Gameplay& screen = *window->GetComponent<Gameplay>();
    for (int i = 0; i < 600 && !screen.isTimeStarted(); ++i)
        harness.Frame();
    const std::vector<std::string> names = screen.normalDifferenceNameList();
    ASSERT_GE(names.size(), 3u) << "the event level's content was read";
    UntilInputOpens();
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject* holder = i % 2 == 0 ? screen.parent_1().Get() : screen.parent_2().Get();
        GameObject* patch = holder->FindChild(names[i]);
        ASSERT_NE(patch, nullptr);
        std::string path = patch->Name();
        for (const GameObject* at = patch->Parent(); at != nullptr; at = at->Parent())
            path = at->Name() + "/" + path;
        ASSERT_TRUE(harness.Tap(path));
        harness.Advance(3.2);
    }
    EXPECT_TRUE(screen.isLevelCompleted());
    harness.Advance(3.0);
    EXPECT_EQ(harness.TopWindowName(), "LevelCompletedPopup_New");
    EXPECT_EQ(profile->LastUnlockEventLevel, 3);
    EXPECT_EQ(harness.GetEngine().Settings().GetInt("LastUnlockEventLevel", 0), 3);
}

// A skip from the newest event button's offer redraws the two buttons it changes where the
// event list stands: the skipped level takes the earlier look, the next one the newest look
// with the skip offer, both open to taps.
TEST_F(EventLevelsTest, ASkipRedrawsTheSkippedAndTheNextEventButtons) {
    config->level_skip_coin = 350;
    profile->_UserProfileData->_TotalCoins = profile->_UserProfileData->_FreeCoins = 350;
    OpenEvent(3);
    UntilInputOpens();
    ASSERT_TRUE(harness.Tap(std::string(kEventGrid) + "/3/skip_Video_Coin"));
    harness.Advance(0.3);
    auto* offer = harness.Stack().PeekScreen()->GetComponent<StuckOnLevelPopup>();
    ASSERT_NE(offer, nullptr) << harness.TopWindowName();
    harness.Advance(1.2);
    offer->OnSkipCoinButtonPressed();
    harness.Advance(0.5);
    ASSERT_EQ(profile->LastUnlockEventLevel, 4);
    EXPECT_EQ(harness.TopWindowName(), "SuccessFullySkipLevelPopup");

    struct Case {
        int button;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const std::vector<Case> cases = {
        {3, {"imgLvlBg_sliced", "lvl_text"}, {"imgCurrentLvlBg_sliced", "skip_Video_Coin"}},
        {4,
         {"imgHardCurrentLvlBg_sliced", "HardTag", "skip_Video_Coin"},
         {"imgDisableLvlBg_sliced", "disableLvl_text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GameObject* button = EventButton(c.button);
        ASSERT_NE(button, nullptr);
        for (const char* child : c.shown)
            EXPECT_TRUE(Shown(button, child)) << child;
        for (const char* child : c.hidden)
            EXPECT_FALSE(Shown(button, child)) << child;
        EXPECT_TRUE(Tappable(button));
    }
}

}  // namespace
