/*
 * Opens the chapter screen in a simulated engine and checks which help card or pointer comes to
 * lie over it, what closing or confirming that window leads to, and how the screen makes room for
 * a banner and locks its orientation. Stored settings, progress and the game type are the inputs,
 * so the tests write them before the screen opens. After that, simulated time carries the work: a
 * test advances the harness, then reads the window stack, the stored keys or the layout.
 * Table-driven tests run their cases in one harness, so each round has to leave the screen and put
 * right what the next one would inherit.
 */
#include "chapters/EpisodeHelpCards.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController_Banner.h"
#include "chapters/ChapterScreenFixture.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/Episodes.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Input.h"
#include "engine/SettingsStore.h"
#include "frame/orientation/OrientationDetector.h"
#include "play/HelpManager.h"
#include "play/HelpPopup.h"
#include "play/Hint_Help.h"
#include "profile/LevelSelection.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

namespace {

// Adds to the chapter screen fixture the windows these tests open over the screen, and helpers for
// the settings, a bare touch and the raised state of a button.
class EpisodeHelpCardsTest : public ChapterScreenFixture {
  protected:
    EpisodeHelpCardsTest() {
        // The shop is where the customise card and button lead; the two test popups are plain
        // windows to lay over the chapter screen. They are written here so that they exist before
        // a test spawns them.
        harness.WriteWindow("CustomizeShopPopup");
        harness.WriteWindow("TestSmallPopup");
        harness.WriteWindow("TestListPopup");
        // With 25 levels to a chapter this gives chapters 1 to 3, which covers the furthest
        // progress used below, level 60 in chapter 3.
        Index(75);
    }
    engine::SettingsStore& Settings() { return harness.GetEngine().Settings(); }
    // Press and release each get a frame of their own, so the engine sees them as two separate
    // events. The whole touch takes two frames and no further waiting.
    void Touch() {
        harness.GetInput().PointerDown({5.0f, 5.0f});
        harness.Frame();
        harness.GetInput().PointerUp({5.0f, 5.0f});
        harness.Frame();
    }
    // An object counts as raised when it has a canvas of its own that overrides sorting, and a
    // raycaster so that this canvas can take touches. Null gives false, so a false result alone
    // does not show that the object exists.
    static bool Raised(const engine::GameObject* object) {
        const auto* layer = object != nullptr ? object->GetComponent<engine::Canvas>() : nullptr;
        return layer != nullptr && layer->OverrideSorting() &&
               object->GetComponent<engine::GraphicRaycaster>() != nullptr;
    }
};

// Which card a classic player sees, 1 s after the screen became active, and what is stored.
TEST_F(EpisodeHelpCardsTest, TheClassicCardsFollowProgressAndSessions) {
    // The first three numbers go into the settings before the screen opens; top is the window
    // expected above the others, and storedAfter lists keys that must then read 1. Keys outside
    // that list are not checked.
    struct Case {
        const char* what;
        int completed;
        int sessions;
        int cardDone;
        const char* top;
        std::vector<std::string> storedAfter;
    };
    // Rows two and three differ in the session count alone: 20 levels with the card done gives the
    // pointer in session 2 and nothing in session 1. The last row has sessions enough, but 4
    // levels are too few. The key strings must match the stored spelling letter for letter, since
    // a key that was never written reads as 0.
    const std::vector<Case> cases = {
        {"customise card at 15 levels", 15, 1, 0, "CustomizationHelp", {"custpmizationHelp"}},
        {"pointer from the second session", 20, 2, 1, "HintHelp", {"customizeSecondhelp"}},
        {"no pointer in the first session", 20, 1, 1, "Episodes", {}},
        {"too few levels for either", 4, 3, 0, "Episodes", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one settings store. Without this the key the first round stores would
        // still read 1 in the later ones. It has to come before the SetInt calls, which it would
        // otherwise wipe.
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
        // The customise button is raised exactly when its pointer is on top. The string conversion
        // makes this a comparison of text; two plain char pointers would compare addresses.
        EXPECT_EQ(Raised(screen->btn_Customize->gameObject()), std::string(c.top) == "HintHelp");
        // With a card on top it takes two back presses to reach the main menu, without one a
        // single press. The limit of three keeps a window that refuses to close from looping
        // forever.
        for (int step = 0; step < 3 && harness.TopWindowName() != "MainMenu"; ++step) {
            // The pointer is given leave to close on back, so the press below can take it away.
            if (auto* pointer = harness.Stack().PeekScreen()->GetComponent<Hint_Help>())
                pointer->IsBackAllow = true;
            harness.Stack().OnBackButtonPressed(true);
            harness.Advance(0.5);
        }
        // The next round opens the chapter screen over the main menu, so a leftover window would
        // spoil its result.
        ASSERT_EQ(harness.TopWindowName(), "MainMenu");
    }
}

// The fun-mode pointer raises level button 1 and opens about 1.7 s after the screen became
// active; a touch while another window lies above it leaves both; the first touch with the
// pointer on top closes the pointer alone, lowers the button and stores the key.
TEST_F(EpisodeHelpCardsTest, TheFunModePointerClosesItselfAndNothingElse) {
    Progress(1, 10, 1);
    LevelSelection::SetGameType(GameType::FunMode);
    // Spawned by hand instead of through Open(), because the checks need moments before the screen
    // has settled.
    harness.Stack().SpawnUIScreen("Episodes", false, 0.0f, true);
    harness.Advance(1.5);
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    // Brings the time to 2.0 s. Together with the check at 1.5 s this brackets the pointer's
    // opening.
    harness.Advance(0.5);
    ASSERT_EQ(harness.TopWindowName(), EpisodeHelpCards::kFunModePointerName);
    EXPECT_TRUE(Raised(LevelButton(1)));

    // Covers the pointer with another window, so the touch below must close neither of the two.
    harness.Stack().SpawnUIScreen("TestSmallPopup", false, 0.0f, true);
    harness.Frame();
    Touch();
    EXPECT_EQ(harness.StackNames().back(), "TestSmallPopup");
    harness.Stack().OnBackButtonPressed(true);
    harness.Advance(0.5);
    // The pointer is still there once the covering window has gone, so the earlier touch did not
    // count for it.
    ASSERT_EQ(harness.TopWindowName(), EpisodeHelpCards::kFunModePointerName);

    // No time is advanced after this touch, so the pointer has to close within its two frames.
    Touch();
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    EXPECT_FALSE(Raised(LevelButton(1)));
    EXPECT_EQ(Settings().GetInt(EpisodeHelpCards::kFunModeDoneKey, 0), 1);
}

// Each pointer opens as the shipped card showing the text of what it points at: the customise
// pointer its text and the hand, the fun-mode pointer its own text only.
TEST_F(EpisodeHelpCardsTest, EachPointerShowsTheTextOfWhatItPointsAt) {
    // The three flags are the expected active states of the card's children: the customise text,
    // the fun-mode text and the hand.
    struct Case {
        const char* what;
        GameType type;
        const char* top;
        bool customiseText;
        bool funModeText;
        bool hand;
    };
    const std::vector<Case> cases = {
        {"customise pointer", GameType::NormalMode, "HintHelp", true, false, true},
        {"fun-mode pointer", GameType::FunMode, "FunModeHelp", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().DeleteAll();
        // These settings make the customise pointer due in the classic round. The fun-mode pointer
        // is due in the other, because DeleteAll leaves kFunModeDoneKey unset.
        Settings().SetInt("TotalCompletedLevels", 20);
        Settings().SetInt(SessionManager::kSessionCountKey, 2);
        Settings().SetInt(EpisodeHelpCards::kCustomiseDoneKey, 1);
        Settings().SetInt(EpisodeHelpCards::kSpecialDoneKey, 1);
        Progress(1, 20, 1);
        Open(c.type);
        ASSERT_EQ(harness.TopWindowName(), c.top);
        engine::GameObject* pointer = harness.Stack().PeekScreen();
        ASSERT_NE(pointer->GetComponent<Hint_Help>(), nullptr);
        EXPECT_EQ(pointer->FindChild("SafeArea/MainContent/Customization")->ActiveSelf(),
                  c.customiseText);
        EXPECT_EQ(pointer->FindChild("SafeArea/MainContent/FunModeHelp")->ActiveSelf(),
                  c.funModeText);
        EXPECT_EQ(pointer->FindChild("SafeArea/HandHelp")->ActiveSelf(), c.hand);
        // The screen's own reference must be to the very window on top of the stack, not to an
        // earlier one.
        EXPECT_EQ(Episodes::Instance()->Help.Get(), pointer);
        // The two pointers close in different ways: a touch anywhere ends the fun-mode one, while
        // the customise one takes a back press once that is allowed.
        if (c.type == GameType::FunMode) {
            Touch();
        } else {
            pointer->GetComponent<Hint_Help>()->IsBackAllow = true;
            harness.Stack().OnBackButtonPressed(true);
        }
        harness.Advance(0.5);
        ASSERT_EQ(harness.TopWindowName(), "Episodes");
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
    }
}

// OK on the customise card closes it and opens the marker shop over the chapter screen.
TEST_F(EpisodeHelpCardsTest, TheCustomiseCardsOkOpensTheMarkerShop) {
    Settings().SetInt("TotalCompletedLevels", 15);
    Progress(3, 60);
    Open();
    ASSERT_EQ(harness.TopWindowName(), "CustomizationHelp");
    auto* card = harness.Stack().PeekScreen()->GetComponent<HelpPopup>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->PopupName, "CustomizationHelp");
    // Input opens some time after a window appears, and a press through a closed gate is lost.
    UntilInputOpens();
    card->OKButtonPress();
    harness.Advance(1.5);
    EXPECT_EQ(harness.StackNames(),
              (std::vector<std::string>{"MainMenu", "Episodes", "CustomizeShopPopup"}));
}

// OK on the fun-mode card brings the chapter screen back as the fun-mode screen, marked as
// reached from that card.
TEST_F(EpisodeHelpCardsTest, TheFunModeCardsOkMarksTheChapterScreen) {
    // Both keys are stored as done so that the chapter screen opens without a card; the test
    // spawns the card itself further down.
    Settings().SetInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    Settings().SetInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    Progress(3, 60, 60);
    Open();
    Episodes* screen = Episodes::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->CallingFromFunMode);
    // Two more windows lie between the chapter screen and the card. OK has to clear them as well
    // for the chapter screen to end up on top.
    harness.Stack().SpawnUIScreen("TestSmallPopup", false, 0.0f, true);
    harness.Stack().SpawnUIScreen("TestListPopup", false, 0.0f, true);
    HelpManager* manager = HelpManager::Instance();
    ASSERT_NE(manager->SpawnHelp("FunModeHelp"), nullptr);
    harness.Frame();
    auto* card = harness.Stack().PeekScreen()->GetComponent<HelpPopup>();
    ASSERT_NE(card, nullptr);
    UntilInputOpens();
    card->OKButtonPress();
    harness.Advance(1.5);
    EXPECT_TRUE(screen->CallingFromFunMode);
    EXPECT_EQ(profile->_GameType(), GameType::FunMode);
    EXPECT_EQ(harness.TopWindowName(), "Episodes");
    EXPECT_TRUE(screen->gameObject()->ActiveInHierarchy());
}

// Showing and hiding the banner moves the fun-mode bottom bar and the list's bottom edge.
TEST_F(EpisodeHelpCardsTest, TheBannerLayoutMakesRoomForTheBanner) {
    struct Case {
        GameType type;
        bool shown;
        float bottomBar;  // y of "FunmodeBottom"; unused without the bars
        float offset;
    };
    // In fun mode the banner lifts the bar by 100, from -4 to 96, and the list's bottom edge by
    // 57, from 140 to 197. The classic look has no bars, and its list goes from 0 to 107.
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
        // The classic rows skip the bar, so their bottomBar of 0 is never compared.
        if (c.type == GameType::FunMode) {
            const engine::GameObject* bar = screen->funmodeTopBottomObj->FindChild("FunmodeBottom");
            EXPECT_EQ(bar->rect().AnchoredPosition().y, c.bottomBar);
        }
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
    }
}

// A tap on the shop button the customise pointer points at closes the pointer, lowers the
// button again and opens the shop over the chapter screen.
TEST_F(EpisodeHelpCardsTest, TheShopButtonReleasesTheCustomisePointerAndOpensTheShop) {
    Settings().SetInt("TotalCompletedLevels", 20);
    Settings().SetInt(SessionManager::kSessionCountKey, 2);
    Settings().SetInt(EpisodeHelpCards::kCustomiseDoneKey, 1);
    Progress(3, 60);
    Open();
    ASSERT_EQ(harness.TopWindowName(), "HintHelp");
    Episodes* screen = Episodes::Instance();
    // Asserted before the tap, so that the false at the end proves the button was lowered and not
    // that it was never raised.
    ASSERT_TRUE(Raised(screen->btn_Customize->gameObject()));
    UntilInputOpens();
    ASSERT_TRUE(harness.Tap("UICanvas/Episodes/SafeArea/Container/Top/btn_Customize"));
    harness.Advance(1.0);
    EXPECT_EQ(harness.StackNames(),
              (std::vector<std::string>{"MainMenu", "Episodes", "CustomizeShopPopup"}));
    EXPECT_FALSE(Raised(screen->btn_Customize->gameObject()));
}

// Every showing locks the screen to portrait 1 s after it becomes active, with a card or
// without one, and turns a landscape screen upright; a card that closes leaves the lock, which
// the level screen releases when it opens.
TEST_F(EpisodeHelpCardsTest, EveryShowingLocksTheScreenToPortrait) {
    struct Case {
        const char* what;
        int completed;
        int sessions;
        const char* top;
        bool landscape;
    };
    const std::vector<Case> cases = {
        {"customise card", 15, 1, "CustomizationHelp", false},
        {"customise pointer", 20, 2, "HintHelp", false},
        {"nothing to show", 4, 1, "Episodes", false},
        {"nothing to show, landscape", 4, 1, "Episodes", true},
    };
    OrientationDetector* detector = OrientationDetector::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().DeleteAll();
        Settings().SetInt("TotalCompletedLevels", c.completed);
        Settings().SetInt(SessionManager::kSessionCountKey, c.sessions);
        // Derives the card's done key from the session count: the row with 2 sessions gets 1 and
        // so the pointer, the others get 0. With 15 levels that brings the card; with 4 levels
        // nothing comes either way.
        Settings().SetInt(EpisodeHelpCards::kCustomiseDoneKey, c.sessions >= 2 ? 1 : 0);
        Progress(3, 60);
        // The lock outlives the card and the round that set it. It must be released before the
        // attitude changes, or the screen could not turn to landscape for the last row.
        detector->UnlockOrientation(true, 0.0f);
        harness.Advance(0.1);
        harness.Orientation().SetAttitude(c.landscape ? platform::DeviceAttitude::LandscapeLeft
                                                      : platform::DeviceAttitude::Portrait);
        harness.Advance(0.5);
        // Checks the starting point: a landscape row must really begin in landscape, or the
        // upright screen found later would prove nothing.
        ASSERT_EQ(harness.Orientation().Orientation() == platform::ScreenOrientation::Portrait,
                  !c.landscape);

        LevelSelection::SetGameType(GameType::NormalMode);
        harness.Stack().SpawnUIScreen("Episodes", false, 0.0f, true);
        harness.Advance(0.9);
        EXPECT_FALSE(detector->isHardLocked) << "not yet";
        // Completes the settling time, counting the 0.9 s already spent.
        harness.Advance(kSettled - 0.9);
        ASSERT_EQ(harness.TopWindowName(), c.top);
        EXPECT_TRUE(detector->isHardLocked);
        EXPECT_TRUE(detector->isOrientationLocked);
        EXPECT_EQ(harness.Orientation().Orientation(), platform::ScreenOrientation::Portrait);

        if (auto* pointer = harness.Stack().PeekScreen()->GetComponent<Hint_Help>())
            pointer->IsBackAllow = true;
        // Back is pressed only when a card or pointer is on top; with nothing over it the chapter
        // screen itself would close.
        if (std::string(c.top) != "Episodes")
            harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.5);
        EXPECT_EQ(harness.TopWindowName(), "Episodes");
        EXPECT_TRUE(detector->isHardLocked) << "the screen stays upright without its card";

        while (harness.TopWindowName() != "MainMenu" && harness.Stack().PeekScreen() != nullptr) {
            harness.Stack().OnBackButtonPressed(true);
            harness.Advance(0.5);
        }
    }
}

// The banner over the chapter screen: a loaded banner online lifts the layout 0.5 s before
// it shows; offline, in landscape or with no banner loaded it stays hidden and the layout
// gives its room back.
TEST_F(EpisodeHelpCardsTest, TheBannerLaysOutTheChapterScreenItShowsOver) {
    // The first three flags set the conditions and showing is the banner's expected final state.
    // The two numbers must already hold before the banner shows; the bar's is checked again
    // afterwards.
    struct Case {
        const char* what;
        bool online;
        bool loaded;
        bool landscape;
        bool showing;
        float bottomBar;
        float offset;
    };
    const std::vector<Case> cases = {
        {"loaded, online", true, true, false, true, 96.0f, 197.0f},
        {"offline", false, true, false, false, -4.0f, 140.0f},
        {"nothing loaded", true, false, false, false, -4.0f, 140.0f},
        // Landscape keeps only the banner's share of the bottom room, and no banner shows.
        {"landscape", true, true, true, false, -4.0f, 64.0f},
    };
    platform::RecordingReachability reachability;
    auto* banner =
        engine::GameObject::Create("AdMobController")->AddComponent<AdMobController_Banner>();
    banner->isBannerInitialized = true;
    OrientationDetector* detector = OrientationDetector::Instance();
    // With both keys done no card or pointer gets in the way of the fun-mode screen.
    Settings().SetInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    Settings().SetInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    Progress(3, 60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reachability.SetOnline(c.online);
        banner->isBannerDownloaded = c.loaded;
        // The first round leaves the banner showing. Without this reset the next screen would set
        // itself up around a banner from the start.
        banner->isBannerShowing = false;
        detector->currentOrientation = c.landscape ? platform::ScreenOrientation::LandscapeLeft
                                                   : platform::ScreenOrientation::Portrait;
        // The screen has the shape announced, as a turned device's has.
        if (c.landscape)
            harness.World().SetScreenSize(1136, 640);
        LevelSelection::SetGameType(GameType::FunMode);
        harness.Stack().SpawnUIScreen("Episodes", false, 0.0f, true);
        // A moment between the two steps: the layout has already moved, but the banner is not up
        // yet.
        harness.Advance(0.75);
        Episodes* screen = Episodes::Instance();
        ASSERT_NE(screen, nullptr);
        const engine::GameObject* middle =
            screen->gameObject()->FindChild("SafeArea/Container/MiddleContainer");
        const engine::GameObject* bar = screen->funmodeTopBottomObj->FindChild("FunmodeBottom");
        EXPECT_EQ(bar->rect().AnchoredPosition().y, c.bottomBar);
        EXPECT_EQ(middle->rect().OffsetMin().y, c.offset);
        EXPECT_FALSE(banner->isBannerShowing);
        harness.Advance(ChapterScreenFixture::kSettled);
        EXPECT_EQ(banner->isBannerShowing, c.showing);
        EXPECT_EQ(bar->rect().AnchoredPosition().y, c.bottomBar);

        // Orientation and screen size belong to the shared harness, so both go back to portrait
        // before the next round.
        detector->currentOrientation = platform::ScreenOrientation::Portrait;
        harness.World().SetScreenSize(640, 1136);
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
    }
}

// A banner already showing as the screen becomes active keeps its room in the screen's own
// set-up, in both looks, while online; offline the set-up hides it and keeps no room for it.
TEST_F(EpisodeHelpCardsTest, TheScreenSetsUpAroundABannerAlreadyShowing) {
    struct Case {
        GameType type;
        bool showing;
        bool online;
        float bottomBar;  // y of "FunmodeBottom"; unused without the bars
        float offset;
    };
    // With a banner showing, the screen's own set-up leaves 190 and 100, each 7 less than the 197
    // and 107 that SetBannerLayoutForEpisode gives. The two tables therefore cannot share their
    // numbers.
    const std::vector<Case> cases = {
        {GameType::FunMode, true, true, 96.0f, 190.0f},
        {GameType::NormalMode, true, true, 0.0f, 100.0f},
        {GameType::NormalMode, false, true, 0.0f, 0.0f},
        {GameType::FunMode, true, false, 0.0f, 140.0f},  // the bar stays where it was
        {GameType::NormalMode, true, false, 0.0f, 0.0f},
    };
    platform::RecordingReachability reachability;
    auto* banner =
        engine::GameObject::Create("AdMobController")->AddComponent<AdMobController_Banner>();
    Settings().SetInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    Settings().SetInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    Progress(3, 60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.showing ? " shown" : "") +
                     (c.online ? "" : " offline"));
        reachability.SetOnline(c.online);
        // Set before the screen opens, because its set-up is what reads this state.
        banner->isBannerShowing = c.showing;
        Open(c.type);
        // A banner survives the set-up only when it was showing and the device is online: showing
        // but offline must end hidden.
        EXPECT_EQ(banner->isBannerShowing, c.showing && c.online);
        Episodes* screen = Episodes::Instance();
        ASSERT_NE(screen, nullptr);
        const engine::GameObject* middle =
            screen->gameObject()->FindChild("SafeArea/Container/MiddleContainer");
        EXPECT_EQ(middle->rect().OffsetMin().y, c.offset);
        // The offline fun-mode row is left out, so its 0 for the bar is a filler and not an
        // expected position.
        if (c.type == GameType::FunMode && c.online) {
            const engine::GameObject* bar = screen->funmodeTopBottomObj->FindChild("FunmodeBottom");
            EXPECT_EQ(bar->rect().AnchoredPosition().y, c.bottomBar);
        }
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(1.0);
    }
}

}  // namespace
