/*
 * Drives the help windows through the harness: opens them by help name or straight on the window
 * stack, presses the back key or taps buttons by path, lets time pass and compares the window
 * names left on the stack. Rows of a table mostly share one harness, so a row has to close what it
 * opened before the next begins. The tutorial tests add a level screen built in code, whose flags
 * tell whether a step ended, and some install recording ports to catch calls made to other parts
 * of the game. The combo test opens a whole level instead and rebuilds its fixture after each row.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Constants.h"
#include "frame/GameType.h"
#include "frame/Ports.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "game/PlayAnswers.h"
#include "play/ComboPowerHelp.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/HelpTapToSelect.h"
#include "play/HintLevelFixture.h"
#include "play/Hint_Help.h"
#include "play/LevelScreenFixture.h"
#include "play/TutorialStepPort.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// Stack names are listed from the bottom up, so equality with this list means that no help window
// is left over the home window.
const std::vector<std::string> kHome = {"MainMenu"};

// The help windows as packaged, over the home window, with the English texts.
class HelpWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The locale resources are static state: they are set before the instance is asked for and
        // cleared in TearDown, so the harness's path does not outlast the harness.
        LocaleManager::SetResources(h.GetPaths().Resources(), nullptr);
        LocaleManager::Instance();
        config = h.World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        h.Frame();
    }
    void TearDown() override { LocaleManager::SetResources({}, nullptr); }

    // Opens by help name and lets the opening transition end, so the back key is heard.
    GameObject* Spawn(const std::string& help, const std::string& popup = "") {
        // An unknown help name gives null here. The clock still moves, and callers test the result
        // before using it.
        GameObject* window = HelpManager::Instance()->SpawnHelp(help, popup);
        h.Advance(1.0);
        return window;
    }
    void Back() {
        h.PressBack();
        h.Advance(1.0);
    }
    std::string Label(GameObject& window, const std::string& path) {
        GameObject* object = window.FindChild(path);
        auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }

    // The help windows are the tutorial steps' windows: the player has met none of them.
    GameHarness h{GameHarness::Options{.newPlayer = true}};
    RemoteConfig* config = nullptr;
};

TEST_F(HelpWindowsTest, EachHelpNameOpensItsWindowWithItsPartsAndBackRule) {
    // Paths below MainContent. The segment before the first slash is the page itself, which must
    // exist and start hidden; the full path is a part that must exist inside it.
    const std::vector<std::string> tutorialPages = {"TapToSelect/SafeArea/DifferenceImage",
                                                    "TapToSelectIdle/DifferenceImage",
                                                    "NightModeTapToSelect/DifferenceImage",
                                                    "Timer",
                                                    "Attempt/SafeArea/attemptHolder/imgHeartRed_0",
                                                    "Hint/SafeArea/hint/hintCount/hintCount_text",
                                                    "SpeedMode",
                                                    "BonusMode",
                                                    "MoreDifferenceNotify"};
    struct Case {
        std::string help, popup;
        // The name expected on the stack, which can differ from the help name: DifferenceSelection
        // opens Hint_Help, and HintHelp with the popup name FunModeHelp is listed as FunModeHelp.
        std::string top;
        std::vector<std::string> parts;
        // The back key closes the window as it opens; otherwise `allowBack` lets it.
        bool backCloses;
        // Called only when backCloses is false, so the other rows may leave it null.
        std::function<void(GameObject&)> allowBack;
    };
    const std::vector<Case> cases = {
        {"HelpTapToSelect",
         "",
         "HelpTapToSelect",
         {},
         false,
         [](GameObject& w) { w.GetComponent<HelpTapToSelect>()->isHelpDone = true; }},
        {"NightModeHelp", "", "NightModeHelp", {"MainContent/BtnOK"}, true, nullptr},
        {"HelpMultiplayer", "", "HelpMultiplayer", {"MainContent/HintText"}, true, nullptr},
        {"CustomizationHelp", "", "CustomizationHelp", {"MainContent/BtnOK"}, true, nullptr},
        {"FunModeHelp", "", "FunModeHelp", {"MainContent/BtnOK"}, true, nullptr},
        {"DifferenceSelection", "", "Hint_Help", {"SafeArea/MainContent"}, true, nullptr},
        {"HintHelp",
         "",
         "HintHelp",
         {"SafeArea/MainContent/Customization", "SafeArea/MainContent/FunModeHelp",
          "SafeArea/HandHelp"},
         false,
         [](GameObject& w) { w.GetComponent<Hint_Help>()->IsBackAllow = true; }},
        // Renamed by its opener, the card is closed by the general rule.
        {"HintHelp",
         "FunModeHelp",
         "FunModeHelp",
         {"SafeArea/MainContent/FunModeHelp"},
         true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help + " as " + c.top);
        GameObject* window = Spawn(c.help, c.popup);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(h.StackNames(), (std::vector<std::string>{"MainMenu", c.top}));
        std::vector<std::string> parts = c.parts;
        if (c.help == "HelpTapToSelect") {
            for (const std::string& page : tutorialPages) {
                parts.push_back("MainContent/" + page);
                // "TapToSelect/SafeArea/DifferenceImage" is cut to "TapToSelect". "Timer" has no
                // slash, so find returns npos and substr keeps the whole name.
                GameObject* shown =
                    window->FindChild("MainContent/" + page.substr(0, page.find('/')));
                ASSERT_NE(shown, nullptr) << page;
                EXPECT_FALSE(shown->ActiveSelf()) << page << " waits for its step";
            }
        }
        for (const std::string& part : parts)
            EXPECT_NE(window->FindChild(part), nullptr) << part;
        // One press for every row. Where the window has a flag of its own, this press must change
        // nothing; only the second press, after allowBack, may close it.
        Back();
        if (!c.backCloses) {
            ASSERT_EQ(h.TopWindowName(), c.top) << "the back key waits for the window's own say";
            c.allowBack(*h.Stack().PeekScreen());
            Back();
        }
        EXPECT_EQ(h.StackNames(), kHome);
    }
}

TEST_F(HelpWindowsTest, ThePointerShowsWhatItsOpenerChoseAndNothingWithoutAChoice) {
    struct Case {
        std::string rename;  // as the chapter screen names its fun-mode pointer
        std::string chosen;  // SetHelpPositionAndText before the first frame; empty: none
        bool customise, hand, funMode;
    };
    // The fourth row names the window after one card and chooses the other: Customization and the
    // hand appear and FunModeHelp stays hidden, so the choice decides and not the name.
    // DifferenceSelection is a valid help name, yet it turns on none of the three parts.
    const std::vector<Case> cases = {
        {"", "", false, false, false},
        {"FunModeHelp", "", false, false, false},  // its name picks nothing
        {"", "FunModeHelp", false, false, true},
        {"FunModeHelp", "CustomizationHelp", true, true, false},
        {"", "DifferenceSelection", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rename + "/" + c.chosen);
        // Opened on the stack itself because Spawn lets a second pass before it returns, and the
        // rename and the choice have to be made before the first frame.
        GameObject* window = h.Stack().SpawnUIScreen("HintHelp", false, 0.0f, true);
        ASSERT_NE(window, nullptr);
        if (!c.rename.empty())
            window->SetName(c.rename);
        if (!c.chosen.empty())
            window->GetComponent<Hint_Help>()->SetHelpPositionAndText(c.chosen);
        h.Advance(1.0);
        EXPECT_EQ(window->FindChild("SafeArea/MainContent/Customization")->ActiveSelf(),
                  c.customise);
        EXPECT_EQ(window->FindChild("SafeArea/HandHelp")->ActiveSelf(), c.hand);
        EXPECT_EQ(window->FindChild("SafeArea/MainContent/FunModeHelp")->ActiveSelf(), c.funMode);
        // An unrenamed card refuses the back key until this is set, and a window left open would
        // spoil the next row.
        window->GetComponent<Hint_Help>()->IsBackAllow = true;
        Back();
        ASSERT_EQ(h.StackNames(), kHome);
    }
}

TEST_F(HelpWindowsTest, WindowsTheChapterAndLevelScreensOpenDirectlyCloseWithTheBackKey) {
    // ComboPowerHelp is not a help name, as the next test shows, so these windows are requested
    // from the stack and not through SpawnHelp.
    for (const char* name : {"ComboPowerHelp", "FunModeHelp_Special"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(h.Stack().SpawnUIScreen(name, false, 0.0f, true), nullptr);
        h.Advance(1.0);
        Back();
        EXPECT_EQ(h.StackNames(), kHome);
    }
}

TEST_F(HelpWindowsTest, ANameOutsideTheTableOpensNothing) {
    // Window names are not help names, and the table is matched exactly.
    for (const char* name :
         {"", "Unknown", "Hint_Help", "ComboPowerHelp", "helptaptoselect", "HelpTapToSelect "}) {
        SCOPED_TRACE(name);
        // Cleared before the call, so the emptiness check below speaks of this name alone.
        h.ClearNotices();
        // The popup name is one that works with HintHelp, which shows that a good popup name does
        // not rescue an unknown help name.
        EXPECT_EQ(HelpManager::Instance()->SpawnHelp(name, "FunModeHelp"), nullptr);
        EXPECT_EQ(h.StackNames(), kHome);
        EXPECT_TRUE(h.Notices().empty());
    }
}

TEST_F(HelpWindowsTest, TheCountNoticeShowsTheRemoteCountAndHidesTheSixthAndSeventhForFive) {
    struct Case {
        int count;
        bool sixthAndSeventhShown;
        std::string text;
    };
    // Only 5 hides the extra pictures: 6 shows all four just as 7 does, and the text alone follows
    // the exact number. With 5 first, the later rows also show that the hiding does not stick.
    for (const Case& c : std::vector<Case>{{5, false, "Find 5 differences!"},
                                           {7, true, "Find 7 differences!"},
                                           {6, true, "Find 6 differences!"}}) {
        SCOPED_TRACE(c.count);
        config->abtest_differences_count = c.count;
        GameObject* window = Spawn("HelpTapToSelect");
        ASSERT_NE(window, nullptr);
        auto* overlay = window->GetComponent<HelpTapToSelect>();
        // These references have to be filled by the packaged layout, hence the null check, and the
        // four are shown or hidden together.
        for (GameObject* picture : {overlay->diffObj_1.Get(), overlay->diffObj_1_1.Get(),
                                    overlay->diffObj_2.Get(), overlay->diffObj_2_1.Get()}) {
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->ActiveSelf(), c.sixthAndSeventhShown) << picture->Name();
        }
        EXPECT_EQ(overlay->differenceText->GetText(), c.text);
        // The overlay refuses the back key until its step is done, so without this it would still
        // be open for the next count.
        overlay->isHelpDone = true;
        Back();
        ASSERT_EQ(h.StackNames(), kHome);
    }
}

TEST_F(HelpWindowsTest, TheFunModeCardClosesThreeWindowsButNeverTheHomeScreen) {
    struct Case {
        std::vector<std::string> below;  // opened over the home window before the card
        std::vector<std::string> left;
    };
    // The card counts as one of the three closes. Two windows and the card make three, so only
    // home remains. Three windows and the card make four, so the lowest, NightModeHelp, remains.
    // With the card alone, one close is possible and the other two must leave home as it is.
    const std::vector<Case> cases = {
        {{"NightModeHelp", "HelpMultiplayer"}, kHome},
        {{"NightModeHelp", "HelpMultiplayer", "CustomizationHelp"}, {"MainMenu", "NightModeHelp"}},
        // Fewer windows than closes: the unwinding stops at the home window.
        {{}, kHome},
    };
    // Taken while nothing has been opened over it, so the top of the stack is the home window.
    GameObject* home = h.Stack().PeekScreen();
    ASSERT_NE(home, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below.size());
        // An earlier row's press leaves FunMode behind, and without this reset the check after the
        // tap could pass on that old value.
        LevelSelection::SetGameType(GameType::NormalMode);
        for (const std::string& name : c.below)
            ASSERT_NE(Spawn(name), nullptr) << name;
        GameObject* card = Spawn("FunModeHelp");
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(h.Tap("UICanvas/FunModeHelp/MainContent/BtnOK"));
        EXPECT_EQ(UserProfile::Instance()->_GameType(), GameType::FunMode) << "set at the press";
        h.Advance(2.0);
        EXPECT_EQ(h.StackNames(), c.left);
        EXPECT_TRUE(home->ActiveSelf()) << "the home screen is never closed by the card";
        // Removes what a row is meant to leave, one window in the second case and none in the
        // others. The limit of three keeps a window that will not close from hanging the test.
        for (int i = 0; i < 3 && h.StackNames().size() > 1; ++i) {
            h.Stack().OnBackButtonPressed(true);
            h.Advance(1.0);
        }
        // Done whatever the outcome, so a home window wrongly hidden in one row does not fail the
        // next one too.
        home->SetActive(true);
    }
}

TEST_F(HelpWindowsTest, TheCustomiseCardOpensTheMarkerShopFromTheChapterScreenAfterItCloses) {
    struct Case {
        bool chapterScreen;
        int shopOpenings;
    };
    struct Chapters : ChapterScreenPort {
        bool exists = false;
        int openings = 0;
        bool Exists() override { return exists; }
        void OpenMarkerShop() override { ++openings; }
    };
    for (const Case& c : std::vector<Case>{{true, 1}, {false, 0}}) {
        SCOPED_TRACE(c.chapterScreen);
        auto chapters = std::make_shared<Chapters>();
        chapters->exists = c.chapterScreen;
        // Installed before the card opens, and new for each row, so openings starts from zero.
        InstallPort<ChapterScreenPort>(chapters);
        ASSERT_NE(Spawn("CustomizationHelp"), nullptr);
        ASSERT_TRUE(h.Tap("UICanvas/CustomizationHelp/MainContent/BtnOK"));
        // The tap is followed by two half seconds. After the first the card is off the stack but
        // the shop has not been asked for; after the second it has been opened once, or not at all
        // when there is no chapter screen.
        h.Advance(0.5);
        EXPECT_EQ(h.StackNames(), kHome);
        EXPECT_EQ(chapters->openings, 0) << "the shop waits until the card has gone";
        h.Advance(0.5);
        EXPECT_EQ(chapters->openings, c.shopOpenings);
    }
}

// The tutorial overlay over a level screen built in code, a step open.
class TutorialOverlayTest : public HelpWindowsTest {
  protected:
    void SetUp() override {
        // The base goes first: it readies the texts and the remote config before the level screen
        // is built.
        HelpWindowsTest::SetUp();
        level = std::make_unique<levelscreen::LevelScreen>(h);
        // The accessors return references, so these lines set the screen's own state: a step is
        // open and the rotation is locked. Closing a window clears some of it, which is why tests
        // with several rows set the flags again.
        level->screen->isHelpAvailable() = true;
        level->screen->isHelpLevel() = true;
        level->screen->isOrientationLock() = true;
    }
    // As a member of the derived class it is destroyed before the harness in the base, on which it
    // was built.
    std::unique_ptr<levelscreen::LevelScreen> level;
};

TEST_F(TutorialOverlayTest, APageClosesOnlyThroughItsButtonWhichEndsTheStep) {
    struct Case {
        std::string page, button;
        bool keepsRotationLocked;
        double closesWithin;
    };
    // Timer is the one page here that ends its step and leaves the rotation locked. Timer and
    // Attempt must be gone within 0.1 s of the tap, while the other two are given 0.5 s.
    const std::vector<Case> cases = {
        {"Timer", "SafeArea/BtnOK", true, 0.1},
        {"Attempt", "SafeArea/BtnOK", false, 0.1},
        {"MoreDifferenceNotify", "SafeArea/BtnOK", false, 0.5},
        {"SpeedMode", "SafeArea/BtnOK", false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        level->screen->isHelpAvailable() = level->screen->isHelpLevel() = true;
        level->screen->isOrientationLock() = true;
        GameObject* window = Spawn("HelpTapToSelect");
        ASSERT_NE(window, nullptr);
        // The overlay opens with its pages hidden, so the test shows the page whose step it plays.
        window->FindChild("MainContent/" + c.page)->SetActive(true);
        // Pressed twice, so that a refused first press cannot prepare the way for a second one to
        // close the window.
        for (int i = 0; i < 2; ++i)
            Back();
        ASSERT_EQ(h.TopWindowName(), "HelpTapToSelect") << "the back key cannot skip the step";
        EXPECT_TRUE(level->screen->isHelpAvailable());
        ASSERT_TRUE(h.Tap("UICanvas/HelpTapToSelect/MainContent/" + c.page + "/" + c.button));
        h.Advance(c.closesWithin);
        EXPECT_EQ(h.StackNames(), kHome);
        EXPECT_FALSE(level->screen->isHelpAvailable()) << "the step ended";
        EXPECT_EQ(level->screen->isOrientationLock(), c.keepsRotationLocked);
        // Lets anything still pending from the closing run out before the next row opens the same
        // window.
        h.Advance(1.5);
    }
}

TEST_F(TutorialOverlayTest, TheNightCardEndsTheStepAndReleasesTheRotationHoweverItCloses) {
    struct Case {
        std::string how;
        std::function<void()> close;
    };
    // An ASSERT inside a lambda leaves only the lambda, so after a failed tap the row goes on to
    // the stack check. The back key case uses PressBack alone because the loop advances the clock
    // for both cases.
    const std::vector<Case> cases = {
        {"OK", [this] { ASSERT_TRUE(h.Tap("UICanvas/NightModeHelp/MainContent/BtnOK")); }},
        {"back key", [this] { h.PressBack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        level->screen->isHelpAvailable() = level->screen->isHelpLevel() = true;
        level->screen->isOrientationLock() = true;
        ASSERT_NE(Spawn("NightModeHelp"), nullptr);
        c.close();
        h.Advance(1.0);
        EXPECT_EQ(h.StackNames(), kHome);
        EXPECT_FALSE(level->screen->isHelpAvailable());
        EXPECT_FALSE(level->screen->isHelpLevel());
        EXPECT_FALSE(level->screen->isOrientationLock());
    }
}

TEST_F(TutorialOverlayTest, TheSpeedPageShowsTheSlotTimeOfTheLevelInItsShortestForm) {
    // The three values differ so that the label tells which were used: 20 alone, 20 + 2.5 = 22.5,
    // or 12 for a multiplayer game.
    config->SpeeMode_gameplay_timer = 20.0f;
    config->additional_timer_rapid_lvl = 2.5f;
    config->MultiPlayer_SpeeMode_gameplay_timer = 12.0f;
    struct Case {
        GameType type;
        GameModes mode;
        int chapter, difficulty;
        std::string shown;
    };
    // The extra 2.5 s needs a normal game, an early chapter and difficulty 4 together. Chapter 2
    // with 4 gives 22.5, while chapter 3 with 4, chapter 1 with 3, and the fun mode in chapter 1
    // with 4 all give 20. Multiplayer gives 12 with no addition even in chapter 1 with 4. Whole
    // numbers are shown without decimals.
    const std::vector<Case> cases = {
        {GameType::NormalMode, GameModes::SpeedMode, 3, 4, "20"},
        {GameType::FunMode, GameModes::SpeedMode, 1, 4, "20"},
        {GameType::NormalMode, GameModes::SpeedMode, 2, 4, "22.5"},  // early chapters, ab 4
        {GameType::NormalMode, GameModes::SpeedMode, 1, 3, "20"},
        {GameType::MultiplayerMode, GameModes::SpeedMode, 1, 4, "12"},
        // Outside the speed mode the label keeps its laid-out text.
        {GameType::NormalMode, GameModes::RegularMode, 1, 0, "20"},
        {GameType::NormalMode, GameModes::BonusMode, 1, 0, "20"},
    };
    // The test keeps the pointer it selects, so each row can change the chapter of the selected
    // level through it.
    auto record = std::make_shared<LevelImageData>();
    LevelSelection::SelectLevel(record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + " chapter " + std::to_string(c.chapter));
        // Outside the speed mode the timer is 99, so a label of "20" can only be the laid-out text
        // and not the configured time.
        config->SpeeMode_gameplay_timer = c.mode == GameModes::SpeedMode ? 20.0f : 99.0f;
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        record->chapterNo = c.chapter;
        config->abtest_level_difficulty = c.difficulty;
        GameObject* window = Spawn("HelpTapToSelect");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetComponent<HelpTapToSelect>()->SpeedMoveTimeText->GetText(), c.shown);
        window->GetComponent<HelpTapToSelect>()->isHelpDone = true;
        Back();
        ASSERT_EQ(h.StackNames(), kHome);
    }
    // The selection is made through static calls and is not tied to the fixture, so it is put back
    // for the tests that follow.
    LevelSelection::SetGameType(GameType::NormalMode);
    LevelSelection::SetMode(GameModes::RegularMode);
    LevelSelection::SelectLevel(nullptr);
}

TEST_F(TutorialOverlayTest, ThePointingPagesHandTheFindToTheStepAndTheAttemptPageResumes) {
    // Records the calls in order instead of playing the steps, so a row can compare the whole
    // list.
    struct Steps : TutorialStepPort {
        std::vector<std::string> calls;
        void AnimateTapToSelecetHelpDifference(Gameplay&, bool night) override {
            calls.push_back(night ? "night" : "day");
        }
        void DifferenceAttemptForHandAnimationHelp(Gameplay&) override { calls.push_back("hand"); }
        void DestroyHelp(Gameplay& screen) override {
            calls.push_back("end");
            // Ending the step also clears the flag, the same effect the other tutorial tests look
            // for when a step is over.
            screen.isHelpAvailable() = false;
        }
    };
    auto steps = std::make_shared<Steps>();
    InstallPort<TutorialStepPort>(steps);
    std::vector<std::string>& calls = steps->calls;
    struct Case {
        std::string button;
        std::vector<std::string> calls;
    };
    // Each picture hands over to one step call and must not end the step, while the idle page's
    // background only ends it. That row comes last: it clears isHelpAvailable, which the loop does
    // not set again.
    const std::vector<Case> cases = {
        {"TapToSelect/SafeArea/DifferenceImage", {"day"}},
        {"NightModeTapToSelect/DifferenceImage", {"night"}},
        {"TapToSelectIdle/DifferenceImage", {"hand"}},
        {"TapToSelectIdle/Background", {"end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        calls.clear();
        GameObject* window = Spawn("HelpTapToSelect");
        ASSERT_NE(window, nullptr);
        window->FindChild("MainContent/" + c.button.substr(0, c.button.find('/')))->SetActive(true);
        ASSERT_TRUE(h.Tap("UICanvas/HelpTapToSelect/MainContent/" + c.button));
        // Long enough that a late or repeated call would also land in the list and break the
        // equality below.
        h.Advance(3.0);
        EXPECT_EQ(h.StackNames(), kHome);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(TutorialOverlayTest, TheRobotExplanationMarksTheDuelOneSeenAndRestartsTheComputer) {
    // Counts the computer's restarts and leaves every other answer to DuelAnswer.
    struct Duel : DuelAnswer {
        int resets = 0;
        void AIResetForSeedMode() override { ++resets; }
    };
    auto duel = std::make_shared<Duel>();
    InstallPort<DuelPort>(duel);
    int& resets = duel->resets;
    for (bool computer : {false, true}) {
        SCOPED_TRACE(computer);
        Constants::isAIPlayer() = computer;
        // Starts at 1, so the 2 read after closing must have been written by this window.
        h.GetEngine().Settings().SetInt("HelpMultiplayerMode", 1);
        level->screen->isHelpAvailable() = true;
        level->screen->isOrientationLock() = true;
        // Zeroed before the window opens, so a restart made on opening would be counted along with
        // one made on closing.
        resets = 0;
        GameObject* window = Spawn("HelpMultiplayer");
        ASSERT_NE(window, nullptr);
        // The robot wording is expected for both values of isAIPlayer; only the restart count
        // below depends on it.
        EXPECT_EQ(Label(*window, "MainContent/HintText"),
                  "Find the differences before the robot does!");
        ASSERT_TRUE(h.Tap("UICanvas/HelpMultiplayer/MainContent/BtnCancel"));
        h.Advance(1.0);
        EXPECT_EQ(h.StackNames(), kHome);
        EXPECT_EQ(h.GetEngine().Settings().GetInt("HelpMultiplayerMode", 0), 2);
        EXPECT_FALSE(level->screen->isHelpAvailable());
        EXPECT_FALSE(level->screen->isOrientationLock());
        EXPECT_EQ(resets, computer ? 1 : 0);
    }
    // A static flag that would otherwise stay true for later tests.
    Constants::isAIPlayer() = false;
}

// The combo explanation as the level screen opens it the first time the combo is offered.
class ComboPowerHelpTest : public hintlevel::HintLevelTest {
  protected:
    // Returns null when the window does not open or its countdown does not start within the frames
    // Start() allows. A level that is returned has not yet been checked for the explanation; the
    // caller does that.
    Gameplay* OpenWithExplanation() {
        // The fixture's SetUp switches the combo off, so it is switched on here, before Start()
        // opens the level. The cap level, the last unlocked level and the level that Start() opens
        // are all 3.
        config->power_combo_Available = 1;
        config->power_combo_cap_level = 3;
        config->power_combo_per_session = 2;
        config->power_combo_hint_count = 3;
        Profile()._UserProfileData->_LastUnlockClassicLevel = 3;
        // Zero means not yet explained. Closing the window writes 1, which would keep a second
        // opening from showing it.
        Settings().SetInt("CombopowerHelpDone", 0);
        Settings().SetInt("ComboFreeAvailable", 0);
        Gameplay* level = Start();
        if (level == nullptr)
            return nullptr;
        // Start() returns as soon as the countdown runs; these two seconds let the explanation
        // come up over the level.
        H().Advance(2.0);
        return level;
    }
};

TEST_F(ComboPowerHelpTest, EachButtonClosesTheExplanationOnceAndOnlyTheCloseButtonResumes) {
    struct Case {
        std::string button;
        bool comboStarts;
        bool resumed;
    };
    for (const Case& c : std::vector<Case>{{"MainContent/BtnClose", false, true},
                                           {"MainContent/BtnComboPower", true, false}}) {
        SCOPED_TRACE(c.button);
        Gameplay* level = OpenWithExplanation();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(H().TopWindowName(), "ComboPowerHelp");
        ASSERT_TRUE(level->isPauseTimeCalled());
        GameObject* window = H().Stack().PeekScreen();
        EXPECT_EQ(window->GetComponent<ComboPowerHelp>()->hintCountText->GetText(), "3");
        // The 40 is the fixture's power_combo_timer_othermode, not the 6 of the rapid mode, and
        // the 3 above is the hint count set in OpenWithExplanation.
        EXPECT_EQ(window->GetComponent<ComboPowerHelp>()->timer_powerBtnText->GetText(), "40");
        ASSERT_TRUE(H().Tap("UICanvas/ComboPowerHelp/" + c.button));
        H().Advance(0.5);
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_EQ(Settings().GetInt("CombopowerHelpDone", 0), 1);
        // The explanation is gone in both rows, but after the combo button the level is still
        // paused at this point.
        EXPECT_EQ(level->isPauseTimeCalled(), !c.resumed);
        // The combo does not have to start with the tap, so it is looked for 4.5 s after it; the
        // same wait shows that closing does not start one.
        H().Advance(4.0);
        EXPECT_EQ(level->isComboPowerApplied(), c.comboStarts);
        // Called by hand to replace the harness, because the explanation is now marked as done and
        // the level is still open. The level and window pointers of this row are dead afterwards.
        SetUp();
    }
}

}  // namespace
