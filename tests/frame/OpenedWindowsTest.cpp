#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/ObjectPath.h"
#include "frame/GameType.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::InputController;

namespace {

// Every packaged window the game opens by name on the window stack, by the part of the game
// that opens it, and the frame's own popups that are built for an opener still to come.
// Windows of features the game does not have yet (the coin and customise shops, the rate-us,
// consent and duel screens, the hint shop, ...) are not shipped and not listed.
const std::vector<std::string> kOpenedByName = {
    // App frame.
    "QuitGamePopup", "PausePopup", "Episodes", "CommonPopup", "ConnectionLostPopup",
    "ConnectionPopupDownlodImages", "BrightnessPopup",
    // The frame's popups nothing opens yet.
    "NotePopup", "WelcomePopup", "UnfinishedGamePopup", "DateTimePopup",
    // Home screen.
    "ShowcasePopup", "SelectLanguage",
    // Level play.
    "Gameplay", "BoostPopup", "RescueTimeABTestPopup", "RescueAttemptABTestPopup",
    "RescueRemainingABTestPopup", "SpeedTimerRoundPopup", "VideoClosePopup", "ComboPowerHelp",
    "LevelCompletedPopup_New", "LevelCompleteFunMode_New", "LevelFailedPopup_New",
    "HelpTapToSelect", "NightModeHelp", "HelpMultiplayer", "CustomizationHelp", "FunModeHelp",
    "Hint_Help", "HintHelp",
    // Level results and rescues.
    "StuckOnLevelPopup", "SuccessFullySkipLevelPopup", "WatchMoreVideosPopup",
    // Chapters and level content.
    "DownloadingChapterPopup", "EpisodeDeletePopup", "EpisodeLockedPopup", "FunModeHelp_Special"};

// Opens `name` over the home screen as the game does and reports whether it came up on top,
// loaded from its layout without a word in the log.
::testing::AssertionResult OpensOnTop(GameHarness& h, const std::string& name) {
    GameObject* window = h.Stack().SpawnUIScreen(name, false, 0.0f, true);
    h.Frame();
    if (window == nullptr)
        return ::testing::AssertionFailure() << "\"" << name << "\" did not open";
    if (h.TopWindowName() != name)
        return ::testing::AssertionFailure()
               << "\"" << h.TopWindowName() << "\" is on top instead of \"" << name << "\"";
    if (window->Name() != name)
        return ::testing::AssertionFailure() << "the window is named \"" << window->Name() << "\"";
    if (!window->ActiveInHierarchy())
        return ::testing::AssertionFailure() << "\"" << name << "\" is not shown";
    return ::testing::AssertionSuccess();
}

TEST(OpenedWindows, EveryWindowTheGameOpensByNameComesUpOnTop) {
    for (const std::string& name : kOpenedByName) {
        SCOPED_TRACE(name);
        GameHarness h;
        EXPECT_TRUE(OpensOnTop(h, name));
    }
}

TEST(OpenedWindows, AWindowWithoutALayoutIsNotReportedAsOpen) {
    GameHarness h;
    h.WithholdWindow("ConnectionLostPopup");
    EXPECT_FALSE(OpensOnTop(h, "ConnectionLostPopup"));
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
}

// The popups over a level's end and the quit window fit whole on a portrait and on a landscape
// screen (the canvas laid out for that shape, as the orientation handler lays it out): nothing
// their content draws lies off the screen.
TEST(OpenedWindows, TheResultAndQuitWindowsFitWholeOnEitherScreen) {
    struct Shape {
        const char* name;
        int width;
        int height;
        engine::Vector2 reference;
        float match;
    };
    const std::vector<Shape> shapes = {
        {"portrait", 640, 1136, {640.0f, 1136.0f}, 0.0f},
        {"landscape", 1136, 640, {1136.0f, 640.0f}, 1.0f},
        {"wide landscape", 1460, 640, {1136.0f, 640.0f}, 1.0f},
    };
    for (const std::string window : {"LevelCompletedPopup_New", "LevelCompleteFunMode_New",
                                     "LevelFailedPopup_New", "QuitGamePopup"}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(window + " on a " + shape.name + " screen");
            GameHarness h;
            h.World().SetScreenSize(shape.width, shape.height);
            auto* scaler = h.Canvas()->GetComponent<engine::CanvasScaler>();
            ASSERT_NE(scaler, nullptr);
            scaler->SetReferenceResolution(shape.reference);
            scaler->SetMatchWidthOrHeight(shape.match);
            ASSERT_TRUE(OpensOnTop(h, window));
            h.Advance(0.6);  // the content has grown into place
            GameObject* content = engine::FindRelative(*h.Stack().PeekScreen(), "MainContent");
            ASSERT_NE(content, nullptr);
            int drawn = 0;
            for (const engine::Graphic* graphic :
                 content->GetComponentsInChildren<engine::Graphic>()) {
                if (!graphic->Enabled() || !graphic->gameObject()->ActiveInHierarchy())
                    continue;
                ++drawn;
                const auto c = graphic->gameObject()->rect().WorldCorners();
                const float slack = 1.0f;
                EXPECT_TRUE(c[0].x >= -slack && c[0].y >= -slack &&
                            c[2].x <= static_cast<float>(shape.width) + slack &&
                            c[2].y <= static_cast<float>(shape.height) + slack)
                    << graphic->gameObject()->Name() << " lies off the screen: (" << c[0].x << ", "
                    << c[0].y << ") to (" << c[2].x << ", " << c[2].y << ")";
            }
            EXPECT_GT(drawn, 3);
            // A row the window leaves out takes no room: once the window has settled, each
            // shown row sits right above the one below it, without an empty band of panel.
            struct Rows {
                const char* window;
                const char* upper;
                const char* lower;
            };
            const Rows rows[] = {{"LevelCompletedPopup_New", "NoReward", "BtnNext"},
                                 {"LevelCompletedPopup_New", "BonusTime", "NoReward"}};
            h.Advance(4.0);  // the star bar has filled and the note under it shows
            for (const Rows& row : rows) {
                if (window != row.window)
                    continue;
                SCOPED_TRACE(std::string(row.upper) + " above " + row.lower);
                const GameObject* upper = engine::FindRelative(*content, row.upper);
                const GameObject* lower = engine::FindRelative(*content, row.lower);
                ASSERT_TRUE(upper != nullptr && lower != nullptr);
                EXPECT_TRUE(upper->ActiveInHierarchy() && lower->ActiveInHierarchy());
                const float gap =
                    upper->rect().WorldCorners()[0].y - lower->rect().WorldCorners()[2].y;
                EXPECT_GE(gap, 0.0f) << "the rows overlap";
                EXPECT_LE(gap, 20.0f) << "an empty band of panel between the rows";
            }
        }
    }
}

// A button of a frame popup tapped as a player taps it, and whether the popup is gone after
// the button's delay.
struct TapCase {
    std::string window;
    std::string button;
    bool closes;
};

TEST(OpenedWindows, TheFramePopupsButtonsReachTheirHandlers) {
    const std::vector<TapCase> cases = {
        {"CommonPopup", "MainContent/BtnOk", true},
        {"ConnectionLostPopup", "MainContent/BtnClose", true},
        {"ConnectionPopupDownlodImages", "MainContent/BtnClose", true},
        {"BrightnessPopup", "MainContent/BtnClose", true},
        {"BrightnessPopup", "MainContent/BtnOk", true},
        {"NotePopup", "MainContent/BtnOk", true},
        {"WelcomePopup", "MainContent/BtnClaim", true},
        {"UnfinishedGamePopup", "MainContent/BtnYes", false},
        {"UnfinishedGamePopup", "MainContent/BtnNo", false},
        {"DateTimePopup", "MainContent/BtnAdjustTime", false},
        {"DateTimePopup", "MainContent/BtnClose", false},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.window + "/" + c.button);
        GameHarness h;
        ASSERT_TRUE(OpensOnTop(h, c.window));
        h.Advance(0.4);  // the popup has grown into place
        ASSERT_TRUE(h.Tap("UICanvas/" + c.window + "/" + c.button));
        h.Advance(0.5);
        EXPECT_EQ(h.TopWindowName(), c.closes ? "MainMenu" : c.window);
        h.Advance(1.0);
        EXPECT_TRUE(InputController::canInput());
    }
}

// Both no-connection windows offer the mode the player is not in, and only that one.
TEST(OpenedWindows, TheNoConnectionWindowsOfferTheOtherMode) {
    struct ModeCase {
        GameType type;
        std::string offered;
        std::string hidden;
    };
    const std::vector<ModeCase> modes = {
        {GameType::NormalMode, "BtnFunMode", "BtnClassicMode"},
        {GameType::FunMode, "BtnClassicMode", "BtnFunMode"},
    };
    for (const std::string window : {"ConnectionLostPopup", "ConnectionPopupDownlodImages"}) {
        for (const ModeCase& m : modes) {
            SCOPED_TRACE(window + " offers " + m.offered);
            GameHarness h;
            LevelSelection::SetGameType(m.type);
            ASSERT_TRUE(OpensOnTop(h, window));
            GameObject& top = *h.Stack().PeekScreen();
            GameObject* offered = engine::FindRelative(top, "MainContent/Modes/" + m.offered);
            ASSERT_NE(offered, nullptr);
            EXPECT_TRUE(offered->ActiveInHierarchy());
            GameObject* hidden = engine::FindRelative(top, "MainContent/Modes/" + m.hidden);
            ASSERT_NE(hidden, nullptr);
            EXPECT_FALSE(hidden->ActiveSelf());
        }
    }
}

}  // namespace
