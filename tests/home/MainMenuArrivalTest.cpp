/*
 * Runs the home screen's arrival in a live engine and checks which windows end up on the stack.
 * Arrival builds the scene; a test then writes settings, level and brightness before it steps the
 * first frame, because that frame chooses between the home screen, the chapter screen and a
 * consent window. If the player stays at home with something due, a chain of delayed popup openers
 * runs some seconds later. The table covers the choices by player state, and the tests after it
 * cover the consent marks, closed windows and repeated chains.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/SDKInitializer.h"
#include "frame/windows/BrightnessPopup.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "platform/DevicePlugin.h"
#include "profile/LevelChoice.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;
using Names = std::vector<std::string>;

// The main scene before its first frame: the home screen, the chapter screen and the windows
// the arrival can open, all pre-placed.
class Arrival {
  public:
    // The home screen is added after the step, so its own first frame is still to come when the
    // constructor returns and a test can prepare the player first. Place gives a window only a
    // name; the brightness notice alone also gets its behaviour.
    Arrival() {
        stack = GameObject::Create("StackManager")->AddComponent<StackManager>();
        profile = GameObject::Create("UserProfile")->AddComponent<UserProfile>();
        engine.Step(kFrame);  // the player's record is loaded before the home screen comes up
        // Returning writes the level into this record, so there has to be one even when loading
        // left none.
        if (!profile->_UserProfileData)
            profile->_UserProfileData = std::make_unique<UserProfileData>();
        home = GameObject::Create("MainMenu");
        menu = home->AddComponent<MainMenu>();
        stack->prespawedScreens.emplace_back(home.Get(), true);
        Place("Episodes", true);
        for (const char* name :
             {"GDPRPopup", "PersonalizeOfferAccept", "LoginToFacebookPopup", "SettingsPopup"})
            Place(name, false);
        GameObject* notice = Place("BrightnessPopup", false);
        notice->AddComponent<BrightnessPopup>();
    }
    ~Arrival() {
        // The input flags are static and outlive the scene, so a test that ends while input is
        // blocked would otherwise pass that state to the next one.
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }
    GameObject* Place(const char* name, bool screen) {
        GameObject* window = GameObject::Create(name);
        // The window starts inactive so that it shows only once the stack opens it.
        window->SetActive(false);
        stack->prespawedScreens.emplace_back(window, screen);
        return window;
    }

    // A player who answered both consent questions, at `level` in play session `session`.
    void Returning(int level, int session) {
        // The personalised-ads key is not written here; a test that wants that question open sets
        // it to 0 afterwards. The new-user mark 0 equals what the gate stores on a first launch,
        // so this player does not count as an older one.
        Settings().SetInt(SDKInitializer::kConsentKey, 1);
        Settings().SetInt("NewUser_PlayDemo_Multiplayer", 0);
        // The session number picks the prompt: in the cases below 3 makes the rate prompt due, 5
        // the login invitation when social login is on, and 2 neither.
        Settings().SetInt("currentSessionCount", session);
        profile->_UserProfileData->_LastUnlockClassicLevel = level;
    }
    // The social login is offered (the desktop program offers none).
    void SocialOn() { Constants::SetIsFacebookAvailable(true); }
    engine::SettingsStore& Settings() { return engine.Settings(); }
    void Run(double seconds) {
        // Adding 1/60 repeatedly rounds, so the sum after 60 frames may fall just short of 1. The
        // 1e-9 margin keeps that from costing an extra frame: Run(1.0) makes 60 steps.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            engine.Step(kFrame);
    }
    // Names run from bottom to top. An entry whose window is gone gives an empty name, which then
    // shows up in the comparison.
    Names Stack() const {
        Names names;
        for (const auto& window : stack->GameWindowStack)
            names.push_back(window ? window->Name() : "");
        return names;
    }

    // Order matters: world is built from engine, so engine comes first and is destroyed last. The
    // constructor body runs after both exist, which lets it create objects.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    platform::DevicePlugin device;
    StackManager* stack = nullptr;
    UserProfile* profile = nullptr;
    Ref<GameObject> home;
    MainMenu* menu = nullptr;
};

struct ArrivalCase {
    const char* name;
    std::function<void(Arrival&)> setUp;
    Names afterFirstFrame;  // the window stack after the first frame
    int chains;             // arrival chains run in the first four seconds
    Names afterFiveSeconds;
};

class MainMenuArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(MainMenuArrival, TheFirstFrameChoosesTheHomeScreenOrTheChapterScreen) {
    const ArrivalCase& c = GetParam();
    Arrival scene;
    c.setUp(scene);
    scene.engine.Step(kFrame);
    EXPECT_EQ(scene.Stack(), c.afterFirstFrame);
    scene.Run(4.0);
    // The count is read after four seconds and the stack a second later, which gives a popup
    // scheduled by the chain time to open.
    EXPECT_EQ(scene.menu->arrivalPopupChecks, c.chains);
    scene.Run(1.0);
    EXPECT_EQ(scene.Stack(), c.afterFiveSeconds);
}

const Names kHome{"MainMenu"};
const Names kChapters{"MainMenu", "Episodes"};

// The chain count is 1 where something is due and the player stays on the home screen. It is 0
// when the chapter screen opens, when a consent window waits, and for a level-one player with
// nothing due.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuArrival,
    ::testing::Values(ArrivalCase{"FirstLaunch",
                                  [](Arrival&) {},
                                  {"MainMenu", "GDPRPopup"},
                                  0,
                                  {"MainMenu", "GDPRPopup"}},
                      ArrivalCase{"ReturningAtLevelOne", [](Arrival& s) { s.Returning(1, 1); },
                                  kHome, 0, kHome},
                      ArrivalCase{"ReturningAtLevelOneAfterTheFirstClassicVisit",
                                  [](Arrival& s) {
                                      s.Returning(1, 1);
                                      // This key alone separates the case from the one before it:
                                      // with it set, even level one goes to the chapter screen.
                                      s.Settings().SetInt("DirectEnterInClassicLevelComplete", 1);
                                  },
                                  kChapters, 0, kChapters},
                      ArrivalCase{"ReturningAtLevelTwo", [](Arrival& s) { s.Returning(2, 2); },
                                  kChapters, 0, kChapters},
                      // Session 3 is in the default rate list: the player stays and nothing opens.
                      ArrivalCase{"ReturningWithARatePromptDue",
                                  [](Arrival& s) { s.Returning(2, 3); }, kHome, 1, kHome},
                      ArrivalCase{"ReturningWithTheLoginInvitationDue",
                                  [](Arrival& s) { s.Returning(2, 5), s.SocialOn(); }, kHome, 1,
                                  Names{"MainMenu", "LoginToFacebookPopup"}},
                      ArrivalCase{"ReturningWithLowBrightness",
                                  [](Arrival& s) {
                                      s.Returning(2, 2);
                                      // 59 still brings the notice, while the next case uses 60
                                      // and goes straight through. Session 2 makes no other prompt
                                      // due.
                                      s.device.SetDeviceBrightness(59);
                                  },
                                  kHome, 1, Names{"MainMenu", "BrightnessPopup"}},
                      ArrivalCase{"ReturningWithBrightnessAtSixty",
                                  [](Arrival& s) {
                                      s.Returning(2, 2);
                                      s.device.SetDeviceBrightness(60);
                                  },
                                  kChapters, 0, kChapters},
                      // The chain's openers act only while the home screen is on top.
                      ArrivalCase{"TheLoginInvitationBehindAnotherWindow",
                                  [](Arrival& s) {
                                      s.Returning(2, 5);
                                      s.SocialOn();
                                      // The settings window opens after two seconds, before the
                                      // invitation would, so the chain still counts 1 but its
                                      // opener finds another window on top. Capturing the scene by
                                      // reference works because it lives in the test body until
                                      // the last step.
                                      s.menu->Invoke("open settings", 2.0, [&s] {
                                          s.stack->SpawnUIScreen("SettingsPopup", false, true);
                                      });
                                  },
                                  kHome, 1, Names{"MainMenu", "SettingsPopup"}},
                      // A returning player whose personalised-ads question is open: the classic
                      // entry waits for the answer instead of closing the question unanswered.
                      ArrivalCase{"ReturningWithTheConsentQuestionOpen",
                                  [](Arrival& s) {
                                      s.Returning(2, 2);
                                      s.Settings().SetInt(SDKInitializer::kPersonalizeOfferKey, 0);
                                  },
                                  {"MainMenu", "PersonalizeOfferAccept"},
                                  0,
                                  {"MainMenu", "PersonalizeOfferAccept"}}),
    [](const ::testing::TestParamInfo<ArrivalCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // the case names have no spaces.
        return std::string(param.param.name);
    });

TEST(MainMenuArrivalGate, TheConsentGateStoresWhoStartedOnThisVersion) {
    struct Case {
        const char* name;
        std::function<void(Arrival&)> setUp;
        int newUserMark;    // "NewUser_PlayDemo_Multiplayer", -1 absent
        int duelsUnlocked;  // "is_Multiplayer_Unlocked", -1 absent
    };
    // Consent without the new-user mark identifies a player from before duels: the mark stays
    // absent and duels are unlocked. While the second question is open neither key is written. In
    // the second row Returning has already stored the 0, and the gate must leave it.
    const std::vector<Case> cases = {
        {"first launch", [](Arrival&) {}, 0, -1},
        {"consent given on this version", [](Arrival& s) { s.Returning(1, 1); }, 0, -1},
        {"consent given before duels came",
         [](Arrival& s) { s.Settings().SetInt(SDKInitializer::kConsentKey, 1); }, -1, 1},
        {"the consent question still open before duels came",
         [](Arrival& s) {
             s.Settings().SetInt(SDKInitializer::kConsentKey, 1);
             s.Settings().SetInt(SDKInitializer::kPersonalizeOfferKey, 0);
         },
         -1, -1},
    };
    for (const Case& c : cases) {
        Arrival scene;
        c.setUp(scene);
        scene.engine.Step(kFrame);
        EXPECT_EQ(scene.Settings().GetInt("NewUser_PlayDemo_Multiplayer", -1), c.newUserMark)
            << c.name;
        EXPECT_EQ(scene.Settings().GetInt("is_Multiplayer_Unlocked", -1), c.duelsUnlocked)
            << c.name;
    }
}

TEST(MainMenuArrivalChain, AnsweringTheConsentQuestionLetsTheReturningPlayerThrough) {
    Arrival scene;
    scene.Returning(2, 2);
    scene.Settings().SetInt(SDKInitializer::kPersonalizeOfferKey, 0);
    scene.engine.Step(kFrame);
    scene.Run(1.0);
    ASSERT_EQ(scene.Stack(), (Names{"MainMenu", "PersonalizeOfferAccept"}));

    // The answer is stored before the window closes, because the classic entry waits for it;
    // closing with 0 still stored would leave the question open.
    scene.Settings().SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
    scene.stack->OnBackButtonPressed(true);
    scene.Run(0.5);
    EXPECT_EQ(scene.Stack(), kChapters);
}

TEST(MainMenuArrivalChain, ClosingTheBrightnessNoticeRunsTheChainAgainWithoutReopeningIt) {
    Arrival scene;
    scene.Returning(2, 2);
    scene.device.SetDeviceBrightness(40);
    scene.engine.Step(kFrame);
    // One frame plus 3.9 s stops just before the notice, and the further 0.2 s passes the
    // four-second point, so the two checks enclose the moment it opens.
    scene.Run(3.9);
    EXPECT_EQ(scene.Stack(), kHome) << "the notice opens 4 s after the first frame";
    scene.Run(0.2);
    ASSERT_EQ(scene.Stack(), (Names{"MainMenu", "BrightnessPopup"}));
    EXPECT_EQ(scene.Settings().GetInt("BrightnessPopupCount", 0), 1);
    EXPECT_FALSE(scene.menu->PopupFlags().brightness);
    EXPECT_EQ(scene.menu->arrivalPopupChecks, 1);

    scene.stack->OnBackButtonPressed(true);
    scene.engine.Step(kFrame);
    EXPECT_EQ(scene.menu->arrivalPopupChecks, 2) << "the closed notice runs the chain again";
    // Five seconds exceed the four that the first opening took, so a second opening would show.
    scene.Run(5.0);
    EXPECT_EQ(scene.Stack(), kHome) << "at most once a run, though the room is still dark";
    EXPECT_EQ(scene.Settings().GetInt("BrightnessPopupCount", 0), 1);
}

TEST(MainMenuArrivalChain, AnOpenerBehindAnotherWindowKeepsItsPopupForALaterChain) {
    Arrival scene;
    scene.Returning(2, 5);
    scene.SocialOn();
    scene.engine.Step(kFrame);
    scene.Run(3.5);
    // At 3.5 s the invitation has not opened yet, so the settings window gets in first. The flag
    // checked below stays true because the popup was not shown, which keeps it due for a later
    // chain.
    scene.stack->SpawnUIScreen("SettingsPopup", false, true);
    scene.Run(1.0);
    EXPECT_EQ(scene.Stack(), (Names{"MainMenu", "SettingsPopup"}));
    EXPECT_TRUE(scene.menu->PopupFlags().socialLogin);

    scene.stack->OnBackButtonPressed(true);
    scene.Run(0.2);
    // The chain is started by hand; the 1.1 s after it is enough for its opener to act.
    scene.menu->CheckForOtherPopups();
    scene.Run(1.1);
    EXPECT_EQ(scene.Stack(), (Names{"MainMenu", "LoginToFacebookPopup"}));
    EXPECT_FALSE(scene.menu->PopupFlags().socialLogin);

    scene.stack->OnBackButtonPressed(true);
    scene.Run(0.2);
    scene.menu->CheckForOtherPopups();
    scene.Run(2.0);
    EXPECT_EQ(scene.Stack(), kHome) << "the invitation opens once a run";
}

TEST(MainMenuArrivalChain, EachActivationClearsTheNightAndSpeedFlags) {
    Arrival scene;
    // Level one in session 1 keeps the home screen on top, so the only reactivation is the one
    // made by hand below.
    scene.Returning(1, 1);
    scene.engine.Step(kFrame);
    LevelSelection::SetNightMode(true);
    LevelSelection::SetSpeedMode(true);
    scene.home->SetActive(false);
    scene.home->SetActive(true);
    EXPECT_FALSE(LevelChoice::Current().isNightMode());
    EXPECT_FALSE(LevelChoice::Current().isSpeedMode());
}

}  // namespace
