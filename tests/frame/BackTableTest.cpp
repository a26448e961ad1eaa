/*
 * Presses the back key on each listed window name and checks what becomes of the window, the stack
 * and the input gate. SpecialCases describes the names that behave in their own way, and AllCases
 * adds one general case for each remaining name. A case carries a deferred arrange function, which
 * the test loop calls on a fresh GameHarness before pressing back and comparing the outcome.
 * OpenLoaded and WithController build these functions, while Closes and Stays fill in the two
 * common outcomes. The final test covers an empty stack.
 */
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "duel/WinnerScreen.h"
#include "duel/opponentFindScreen.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/HelpTapToSelect.h"
#include "play/Hint_Help.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/SuccessFullySkipLevelPopup.h"
#include "results/VideoClosePopup.h"
#include "services/PersonalizeDataDeleteInfo.h"
#include "services/PersonalizeDeleteNotice.h"
#include "services/PersonalizeOfferAccept.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::GameHarness;
using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::InputController;

namespace {

// Every window name the game opens on the stack, grouped by the part of the game that opens
// it (a name opened from several parts appears under each).
const std::vector<std::string> kWindowNames = {
    // App frame.
    "MainMenu", "Episodes", "PausePopup", "QuitGamePopup", "CommonPopup",
    // Player profile and storage.
    "RateUsPopup", "RateUsStarPopup", "LoveOurGame", "LikeTheGame",
    // Level play.
    "Gameplay", "BoostPopup", "ReviewRewardPopup", "RescueTimeABTestPopup", "PausePopup",
    "RescueAttemptABTestPopup", "RescueRemainingABTestPopup", "SpeedTimerRoundPopup",
    "VideoClosePopup", "ComboPowerHelp", "PowerPurchasePopup", "LevelCompletedPopup_New",
    "LevelCompleteFunMode_New", "LevelFailedPopup_New", "HelpTapToSelect", "NightModeHelp",
    "HelpMultiplayer", "CustomizationHelp", "FunModeHelp", "Hint_Help", "HintHelp",
    // Level results and rescues.
    "CoinShopPopup", "ConnectionLostPopup", "ConnectionPopupDownlodImages", "CustomizeShopPopup",
    "DownloadingChapterPopup", "Episodes", "EventReward", "Gameplay", "MainMenu",
    "MoreGamesMainMenu", "opponentFindScreen", "RateUsPopup", "RateUsStarPopup",
    "SuccessFullySkipLevelPopup", "WatchMoreVideosPopup",
    // Chapters and level content.
    "CoinShopPopup", "ConnectionLostPopup", "ConnectionPopupDownlodImages", "CustomizeShopPopup",
    "DownloadingChapterPopup", "EpisodeDeletePopup", "EpisodeLockedPopup", "FunModeHelp_Special",
    "Gameplay", "MainMenu", "MoreGamesMainMenu", "opponentFindScreen", "StuckOnLevelPopup",
    // Home screen and rewards.
    "AchievementCollectVideo", "AchievementScreen", "BrightnessPopup", "CoinShopPopup",
    "ConnectionLostPopup", "CustomizeShopPopup", "DailyRewardPopup",
    "DisconnectingFromFacebookPopup", "EditProfilePopup", "EpisodeDeletePopup", "Episodes",
    "EventPopup", "GDPRPopup", "LoginToFacebookPopup", "MoreGamesMainMenu", "opponentFindScreen",
    "PersonalizeDeleteNotice", "PersonalizeOfferAccept", "PersonalizeOfferLegal",
    "PersonalizeOfferOff", "PersonalizeOfferOn", "PurchaseSuccessfulPopup", "SelectLanguage",
    "SettingsPopup", "SupportPopup", "ThanksForWatchingPopup", "WatchMoreVideosPopup",
    // Cloud sync.
    "AlreadyClaimedRewardPopup", "FbCoinsCollectPopup", "P_facebookSync", "UpdateAvailablePopup",
    // Duels.
    "CoinShopPopup", "ConnectionLostPopup", "GiftBarRewardPopup", "GiftboxInfoPopup",
    "LeagueInfoPopup", "LifeRefillPopup", "MainMenu", "opponentFindScreen", "opponentNotFound",
    "ThanksForLife", "WatchMoreVideosPopup", "WinnerScreen",
    // Adverts and cross-promotion.
    "ConnectionLostPopup", "RedirectHouseAdPopup",
    // Analytics, consent and social.
    "ConnectionLostPopup", "GDPRConnectionError", "LikeTheGame", "LoveOurGame",
    "PersonalizeDataDeleteInfo", "PersonalizeDataDeleteRequest", "PersonalizeOfferAccept",
    "PersonalizeOfferOffConfiration", "PersonalizeOfferTemsPolicyConfirmation",
    "PersonalizeOfferTermsAndPolicy", "QuitGamePopup", "RateUsPopup", "RateUsStarPopup"};

// What became of the window the back key was pressed on.
enum class Fate { Shown, Hidden, Destroyed };

// One row of the table. The arrangement is a function rather than a window because each row gets
// its own harness, which does not exist yet when the table is built.
struct BackCase {
    std::string name;     // the window on top when back is pressed
    std::string variant;  // which arrangement of this name
    // Opens the window (and whatever lies below it) and returns it.
    std::function<GameObject*(GameHarness&)> arrange;
    // Tells a destroyed window from one that is merely hidden, which the stack names alone cannot
    // show, since both leave the stack.
    Fate fate;
    // Names from bottom to top, so the home screen comes first and a popup opened by the key comes
    // last.
    std::vector<std::string> stackAfter;
    bool inputBlocked;  // the back rule ran and blocked input for its half second
    // Optional further checks, run after the press while the harness is still alive; an empty
    // function is skipped.
    std::function<void(GameHarness&)> check;
};

// Looks for a layout file named after the window in the harness's test folder.
bool HasTestLayout(const std::string& name) {
    return std::filesystem::exists(GameHarness::TestWindowsRoot() / (name + ".json"));
}

// Opens `name` as a packaged window, writing a minimal layout carrying `controller` when
// neither the game nor the test windows have one of that name.
GameObject* OpenLoaded(GameHarness& h, const std::string& name,
                       const std::string& controller = {}) {
    // An existing layout is used as it stands and the controller argument is then ignored, so that
    // layout has to carry the component itself.
    if (!HasTestLayout(name) && !h.Windows().Exists(name)) {
        nlohmann::json components = nlohmann::json::array();
        // With no controller named, the component list stays empty and the window has no back
        // method from this layout.
        if (!controller.empty())
            components.push_back({{"type", controller}});
        h.WriteWindow(name, components);
    }
    return h.Stack().SpawnUIScreen(name, false, 0, true);
}

// Returns a function that opens the window later and then adjusts its controller. The string names
// the component in the layout and the template argument is its C++ type, so the two must agree.
// Everything is captured by value, because the function outlives the arguments given here. Passing
// nullptr for set makes an empty function and leaves the controller as it was loaded.
template <typename Controller>
std::function<GameObject*(GameHarness&)> WithController(const std::string& name,
                                                        const std::string& controller,
                                                        std::function<void(Controller&)> set) {
    return [name, controller, set](GameHarness& h) {
        GameObject* window = OpenLoaded(h, name, controller);
        // A window that failed to open is passed on as null for the test loop to report. The
        // component itself is dereferenced unchecked, so a case that gives a set function needs a
        // layout that really has it.
        if (window != nullptr && set)
            set(*window->GetComponent<Controller>());
        return window;
    };
}

// The expected stack after an ordinary close, when only the home screen is left.
const std::vector<std::string> kHomeOnly = {"MainMenu"};

// Builds a case in which the rule runs, blocks input and destroys the window. The default variant
// suits windows whose back method agrees to the close; others pass their own label.
BackCase Closes(const std::string& name, std::function<GameObject*(GameHarness&)> arrange,
                std::string variant = "answers true") {
    return {name, std::move(variant), std::move(arrange), Fate::Destroyed, kHomeOnly, true, {}};
}
// Builds a case in which the window refuses to close. Input is still expected to be blocked,
// because the rule ran and asked the window before it was turned down.
BackCase Stays(const std::string& name, std::function<GameObject*(GameHarness&)> arrange) {
    return {name, "answers false", std::move(arrange), Fate::Shown, {"MainMenu", name}, true, {}};
}

// The cases that differ from the general rule, by name; every other name closes like any
// loaded window.
std::vector<BackCase> SpecialCases() {
    // A name may appear several times, once for each arrangement. Any name used here gets no
    // general case from AllCases, so its ordinary close has to be listed here too if it should be
    // tested.
    std::vector<BackCase> cases;
    // Nothing needs opening, as the harness starts with the home screen on the stack. The key puts
    // the quit popup above it and leaves input open.
    cases.push_back({"MainMenu",
                     "home screen",
                     [](GameHarness& h) { return h.Stack().PeekScreen(); },
                     Fate::Shown,
                     {"MainMenu", "QuitGamePopup"},
                     false,
                     {}});
    // The press must leave no trace: same window, same stack, and input still open.
    cases.push_back({"GDPRPopup",
                     "consent window",
                     [](GameHarness& h) { return OpenLoaded(h, "GDPRPopup"); },
                     Fate::Shown,
                     {"MainMenu", "GDPRPopup"},
                     false,
                     {}});
    cases.push_back({"Episodes", "loaded chapter screen",
                     [](GameHarness& h) {
                         h.Stack().OnBackButtonPressed(true);  // the mode button hides home
                         // Lets the half-second input block of the previous call run out; 0.6 s is
                         // just past it.
                         h.Advance(0.6);
                         GameObject* screen = OpenLoaded(h, "Episodes");
                         h.Advance(5.0);  // input stays closed while the list builds and scrolls
                         return screen;
                     },
                     Fate::Destroyed, kHomeOnly, true,
                     [](GameHarness& h) { EXPECT_TRUE(h.Stack().PeekScreen()->ActiveSelf()); }});
    // A window already placed in the scene is hidden by the close instead of destroyed, so it can
    // be shown again. The popup below must be on top and active afterwards.
    cases.push_back({"AchievementScreen",
                     "pre-placed full screen",
                     [](GameHarness& h) {
                         h.PlaceWindow("SettingsPopup", false);
                         h.Stack().SpawnUIScreen("SettingsPopup", false, 0, true);
                         h.PlaceWindow("AchievementScreen", true);
                         return h.Stack().SpawnUIScreen("AchievementScreen", false, 0, true);
                     },
                     Fate::Hidden,
                     {"MainMenu", "SettingsPopup"},
                     true,
                     [](GameHarness& h) { EXPECT_TRUE(h.Stack().PeekScreen()->ActiveSelf()); }});
    // The same window name would be destroyed if it were loaded; only being placed beforehand
    // makes the expected fate Hidden.
    cases.push_back({"SettingsPopup",
                     "pre-placed popup",
                     [](GameHarness& h) {
                         h.PlaceWindow("SettingsPopup", false);
                         return h.Stack().SpawnUIScreen("SettingsPopup", false, 0, true);
                     },
                     Fate::Hidden,
                     kHomeOnly,
                     true,
                     {}});
    // During play the key does not leave the level. The level stays visible under the pause popup,
    // and the check confirms that the pause was also registered on the Gameplay object.
    cases.push_back({"Gameplay",
                     "during play",
                     [](GameHarness& h) { return OpenLoaded(h, "Gameplay"); },
                     Fate::Shown,
                     {"MainMenu", "Gameplay", "PausePopup"},
                     true,
                     [](GameHarness&) {
                         // A failed ASSERT returns from this lambda only, which is enough to keep
                         // the next line from dereferencing null.
                         ASSERT_NE(Gameplay::Existing(), nullptr);
                         EXPECT_TRUE(Gameplay::Existing()->isPauseTimeCalled());
                     }});
    // With the completed flag set before the press, the same key now destroys the level and opens
    // the chapter screen in place of the pause popup.
    cases.push_back({"Gameplay",
                     "after the level's end",
                     [](GameHarness& h) {
                         GameObject* level = OpenLoaded(h, "Gameplay");
                         level->GetComponent<Gameplay>()->isLevelCompleted() = true;
                         return level;
                     },
                     Fate::Destroyed,
                     {"MainMenu", "Episodes"},
                     true,
                     {}});
    // Back on a result window must take the level screen beneath it away as well: the stack goes
    // from home, level and result to home and Episodes, and the check confirms that no Gameplay is
    // left.
    for (const char* result :
         {"LevelCompletedPopup_New", "LevelCompleteFunMode_New", "LevelFailedPopup_New"}) {
        // The lambda copies only the pointer, which stays valid because it refers to a string
        // literal.
        cases.push_back({result,
                         "over the level screen",
                         [result](GameHarness& h) {
                             OpenLoaded(h, "Gameplay");
                             // Held through a Ref because the wait below runs game time, during
                             // which a raw pointer could outlive its window.
                             const Ref<GameObject> window(OpenLoaded(h, result));
                             // The fun-mode window keeps input closed through its first 5 s.
                             if (std::string(result) == "LevelCompleteFunMode_New")
                                 h.Advance(5.1);
                             // For the fun-mode window 5.1 s have passed here, just beyond its 5 s
                             // of closed input, so the loop's check that input is open can hold.
                             return window.Get();
                         },
                         Fate::Destroyed,
                         {"MainMenu", "Episodes"},
                         true,
                         [](GameHarness&) { EXPECT_EQ(Gameplay::Existing(), nullptr); }});
    }

    // The windows with a back method of their own, each way its answer can go.
    cases.push_back(
        Closes("RescueTimeABTestPopup",
               WithController<RescueTimePopup>("RescueTimeABTestPopup", "RescueTimePopup",
                                               [](auto& c) { c.isButtonClicked = true; })));
    // With the flag left as loaded, the window closes by way of its own button instead of a plain
    // yes. The visible outcome has to match the case above: window destroyed, home left, input
    // blocked.
    cases.push_back(
        Closes("RescueTimeABTestPopup",
               WithController<RescueTimePopup>("RescueTimeABTestPopup", "RescueTimePopup", nullptr),
               "closes itself through its close button"));
    cases.push_back(
        Closes("RescueAttemptABTestPopup",
               WithController<RescueAttemptPopup>("RescueAttemptABTestPopup", "RescueAttemptPopup",
                                                  [](auto& c) { c.isButtonClicked = true; })));
    cases.push_back(Closes("RescueAttemptABTestPopup",
                           WithController<RescueAttemptPopup>("RescueAttemptABTestPopup",
                                                              "RescueAttemptPopup", nullptr),
                           "closes itself through its close button"));
    cases.push_back(Closes(
        "RescueRemainingABTestPopup",
        WithController<RescueRemainingPopup>("RescueRemainingABTestPopup", "RescueRemainingPopup",
                                             [](auto& c) { c.isButtonClicked = true; })));
    cases.push_back(Closes("RescueRemainingABTestPopup",
                           WithController<RescueRemainingPopup>("RescueRemainingABTestPopup",
                                                                "RescueRemainingPopup", nullptr),
                           "closes itself through its close button"));
    // Follows the pattern of the rescue windows: one case with the click already recorded, one in
    // which the press itself triggers the button.
    cases.push_back(Closes("SuccessFullySkipLevelPopup",
                           WithController<SuccessFullySkipLevelPopup>(
                               "SuccessFullySkipLevelPopup", "SuccessFullySkipLevelPopup",
                               [](auto& c) { c.isButtonClicked = true; })));
    cases.push_back(Closes("SuccessFullySkipLevelPopup",
                           WithController<SuccessFullySkipLevelPopup>(
                               "SuccessFullySkipLevelPopup", "SuccessFullySkipLevelPopup", nullptr),
                           "closes itself through its OK button"));
    cases.push_back(Closes("VideoClosePopup", WithController<VideoClosePopup>(
                                                  "VideoClosePopup", "VideoClosePopup",
                                                  [](auto& c) { c.isContinuePressed = true; })));
    // Kept in a variable so that a check can be attached before it joins the table.
    BackCase videoContinues =
        Closes("VideoClosePopup",
               WithController<VideoClosePopup>("VideoClosePopup", "VideoClosePopup", nullptr),
               "closes itself through its continue button");
    videoContinues.check = [](GameHarness& h) {
        // The fallback is 0, so a value of 1 proves that the continue path ran and wrote its mark,
        // not merely that the window went away.
        EXPECT_EQ(h.GetEngine().Settings().GetInt("VideoClosePopupDone", 0), 1);
    };
    cases.push_back(videoContinues);

    // Leaving the duel must also restore the surroundings. The check looks at the canvas reference
    // height, the orientation lock and whether the home screen is active again.
    BackCase winnerLeaves =
        Closes("WinnerScreen",
               WithController<WinnerScreen>("WinnerScreen", "WinnerScreen",
                                            [](auto& c) { c.doLeaveRoom = true; }),
               "room left");
    winnerLeaves.check = [](GameHarness& h) {
        auto* scaler = h.Canvas()->GetComponent<engine::CanvasScaler>();
        EXPECT_EQ(scaler->ReferenceResolution().y, 1136.0f);
        EXPECT_TRUE(OrientationDetector::Instance()->isHardLocked);
        EXPECT_TRUE(h.Stack().PeekScreen()->ActiveSelf());
    };
    cases.push_back(winnerLeaves);
    // The same screen with doLeaveRoom untouched refuses the key, so the flag alone decides
    // between this case and the one above.
    cases.push_back(Stays("WinnerScreen",
                          WithController<WinnerScreen>("WinnerScreen", "WinnerScreen", nullptr)));
    // Uses the same doLeaveRoom pair as the winner screen, but without checks on the canvas or the
    // orientation.
    cases.push_back(
        Closes("opponentFindScreen",
               WithController<opponentFindScreen>("opponentFindScreen", "opponentFindScreen",
                                                  [](auto& c) { c.doLeaveRoom = true; }),
               "room left"));
    cases.push_back(Stays(
        "opponentFindScreen",
        WithController<opponentFindScreen>("opponentFindScreen", "opponentFindScreen", nullptr)));
    // Here the controller type and the window name differ: the component is Hint_Help, the window
    // HintHelp.
    cases.push_back(Closes(
        "HintHelp",
        WithController<Hint_Help>("HintHelp", "Hint_Help", [](auto& c) { c.IsBackAllow = true; })));
    cases.push_back(Stays("HintHelp", WithController<Hint_Help>("HintHelp", "Hint_Help", nullptr)));
    // The choice is made on the exact name: the same card under another name closes.
    cases.push_back(Closes("FunModeHelp",
                           WithController<Hint_Help>("FunModeHelp", "Hint_Help", nullptr),
                           "a help card under another name"));
    // The tap help can be dismissed only once isHelpDone is set; the next case leaves it unset and
    // expects the window to stay.
    cases.push_back(Closes("HelpTapToSelect",
                           WithController<HelpTapToSelect>("HelpTapToSelect", "HelpTapToSelect",
                                                           [](auto& c) { c.isHelpDone = true; })));
    cases.push_back(Stays("HelpTapToSelect", WithController<HelpTapToSelect>(
                                                 "HelpTapToSelect", "HelpTapToSelect", nullptr)));
    // Consent windows come in pairs as well: a flag recording the player's choice lets the window
    // close, and without it the key is refused.
    cases.push_back(Closes(
        "PersonalizeOfferAccept",
        WithController<PersonalizeOfferAccept>("PersonalizeOfferAccept", "PersonalizeOfferAccept",
                                               [](auto& c) { c.IfUserInput = true; })));
    cases.push_back(Stays("PersonalizeOfferAccept",
                          WithController<PersonalizeOfferAccept>(
                              "PersonalizeOfferAccept", "PersonalizeOfferAccept", nullptr)));
    cases.push_back(Closes("PersonalizeDataDeleteInfo",
                           WithController<PersonalizeDataDeleteInfo>(
                               "PersonalizeDataDeleteInfo", "PersonalizeDataDeleteInfo",
                               [](auto& c) { c.CancelDataReq = true; })));
    cases.push_back(Stays("PersonalizeDataDeleteInfo",
                          WithController<PersonalizeDataDeleteInfo>(
                              "PersonalizeDataDeleteInfo", "PersonalizeDataDeleteInfo", nullptr)));
    // The closing half of the pair for this window; its refusal is built separately below because
    // it has a side effect.
    cases.push_back(
        Closes("PersonalizeDeleteNotice", WithController<PersonalizeDeleteNotice>(
                                              "PersonalizeDeleteNotice", "PersonalizeDeleteNotice",
                                              [](auto& c) { c.OnCancelErase = true; })));
    BackCase noticeOffersQuit =
        Stays("PersonalizeDeleteNotice",
              WithController<PersonalizeDeleteNotice>("PersonalizeDeleteNotice",
                                                      "PersonalizeDeleteNotice", nullptr));
    // Refusing also opens the quit popup, so the stack given by Stays is replaced. The notice
    // itself remains visible beneath, and input is blocked, unlike when home opens the same popup.
    noticeOffersQuit.stackAfter = {"MainMenu", "PersonalizeDeleteNotice", "QuitGamePopup"};
    cases.push_back(noticeOffersQuit);
    return cases;
}

// Joins the special cases with a general one for each other name. CoinShopPopup, for example, is
// listed under several groups but yields one case, while Gameplay yields none here because its two
// special cases already cover it.
std::vector<BackCase> AllCases() {
    std::vector<BackCase> cases = SpecialCases();
    std::set<std::string> special;
    for (const BackCase& c : cases)
        special.insert(c.name);
    std::set<std::string> seen;
    for (const std::string& name : kWindowNames) {
        // The special names are tested first; insert then reports false for a name seen before,
        // which drops the repeats.
        if (special.count(name) != 0 || !seen.insert(name).second)
            continue;
        // Opened without a controller and expected to close like an ordinary loaded window. The
        // name is copied into the lambda, which runs long after this loop.
        cases.push_back(Closes(
            name, [name](GameHarness& h) { return OpenLoaded(h, name); }, "any other window"));
    }
    return cases;
}

// Turns the fate into text so that a failed comparison prints a readable word.
const char* FateName(Fate fate) {
    switch (fate) {
        case Fate::Shown:
            return "shown";
        case Fate::Hidden:
            return "hidden";
        case Fate::Destroyed:
            return "destroyed";
    }
    // Reached only by a value outside the enumeration; it also gives the function a result on
    // every path.
    return "?";
}

// The reference has to be tested first, since a destroyed window cannot be asked whether it is
// active. Activity is taken from the whole hierarchy, so a window under an inactive parent counts
// as hidden.
Fate FateOf(const Ref<GameObject>& window) {
    if (!window)
        return Fate::Destroyed;
    return window->ActiveInHierarchy() ? Fate::Shown : Fate::Hidden;
}

// Runs the whole table in one test. The trace names the window and the variant, as many cases
// share a name.
TEST(BackTable, TheBackKeyOnEveryWindowName) {
    const std::vector<BackCase> cases = AllCases();
    std::set<std::string> covered;
    for (const BackCase& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\" (" + c.variant + ")");
        // A new harness for each case keeps windows, settings and the input block of one from
        // reaching the next.
        GameHarness h;
        GameObject* opened = c.arrange(h);
        ASSERT_NE(opened, nullptr);
        // These preconditions make sure the press hits the intended window with the gate open.
        // Otherwise a closed gate could pass for a window that refused. A failed ASSERT ends the
        // test, so the remaining cases do not run.
        ASSERT_EQ(h.TopWindowName(), c.name);
        ASSERT_TRUE(InputController::canInput());
        // Taken before the press, because the raw pointer may dangle afterwards; the Ref lets
        // FateOf recognise the destruction.
        const Ref<GameObject> window(opened);

        h.PressBack();

        // One side is made a std::string so that the texts are compared and not the two pointers.
        EXPECT_EQ(FateName(FateOf(window)), std::string(FateName(c.fate)));
        EXPECT_EQ(h.StackNames(), c.stackAfter);
        EXPECT_EQ(!InputController::canInput(), c.inputBlocked);
        if (c.check)
            c.check(h);
        covered.insert(c.name);
    }
    // Guards the table itself: a listed name that AllCases failed to turn into a case is reported
    // here.
    for (const std::string& name : kWindowNames)
        EXPECT_EQ(covered.count(name), 1u) << name << " has no case";
}

// With no home screen the stack starts empty. The press must open nothing, raise no notice and
// leave input open, so the rule does not even start its half-second block.
TEST(BackTable, TheBackKeyWithNoWindowDoesNothing) {
    GameHarness::Options options;
    options.withMainMenu = false;
    GameHarness h(options);
    h.PressBack();
    EXPECT_TRUE(h.StackNames().empty());
    EXPECT_TRUE(h.Notices().empty());
    EXPECT_TRUE(InputController::canInput());
}

}  // namespace
