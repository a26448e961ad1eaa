// The consent windows as a player answers them: the consent window of a first launch, the
// personalised-offer question of an EU player, the turning-off confirmation, the terms-and-policy
// toggles and the settings' personalised-advert windows. After each path: the stored keys, the
// window left on top, whether the start-up gate started the services and what reached the cloud.

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PictureStore.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "frame/Ports.h"
#include "frame/SDKInitializer.h"
#include "frame/ServicesPort.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "platform/UrlOpener.h"
#include "services/ConsentPort.h"
#include "services/ConsentSteps.h"
#include "services/GDPRController.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::GameHarness;
using engine::GameObject;

namespace {

// Counts what the consent windows ask above the services.
class RecordingConsent : public ConsentPort {
  public:
    void ApplyPersonalizeStatus() override { ++applied; }
    void LoadHouseAdverts() override { ++houseAdverts; }
    void SendPersonalizeData() override {
        // Copies the flag as it stands at the moment of the write, so a later change of the record
        // cannot alter what was noted.
        sent.push_back(GDPRController::UserGDPR_Data().ads_personalized_status);
    }
    void RestartAsNewPlayer() override { ++restarts; }
    int applied = 0;
    int houseAdverts = 0;
    // The personalisation status each cloud write carried.
    std::vector<bool> sent;
    int restarts = 0;
};

// The gate's starts land nowhere: only whether it opened is of interest here.
class SilentServices : public ServicesPort {};

class RecordingOpener : public platform::UrlOpener {
  public:
    // Copies the address, since the view need not outlive the call, and reports success so that
    // the caller takes the page as opened.
    bool Open(std::string_view url) override {
        opened.emplace_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// A tap on an object of a window, or the back key; then time for the button delay and the
// input block to pass.
struct Step {
    std::string tap;  // a path under "UICanvas/"; empty: the back key
};

Step Tap(std::string path) {
    return {std::move(path)};
}
const Step kBack{""};

// Objects are found by path, so these prefixes must match the windows' object names letter for
// letter, unusual spellings included.
const std::string kConsent = "GDPRPopup/MainContent/";
const std::string kOffer = "PersonalizeOfferAccept/MainContent/";
const std::string kOfferOff = "PersonalizeOfferOffConfiration/MainContent/";
const std::string kTerms = "PersonalizeOfferTermsAndPolicy/MainContent/";
const std::string kTermsOff = "PersonalizeOfferTemsPolicyConfirmation/MainContent/";

// One game, as a first launch: no consent answer stored, the gate up, the consent windows'
// calls above the services recorded.
class ConsentGame {
  public:
    // The order matters: the stored answer goes and both ports are in place before the gate
    // component is added, so the gate meets a first launch and the recording ports from its first
    // moment.
    ConsentGame() {
        Settings().DeleteKey("GDPRPopup");
        InstallPort<ConsentPort>(consent);
        InstallPort<ServicesPort>(std::make_shared<SilentServices>());
        gate = h.World().CreateObject("SDKInitializer")->AddComponent<SDKInitializer>();
    }

    engine::SettingsStore& Settings() { return h.GetEngine().Settings(); }
    // Keeps an absent key apart from a stored 0. Presence is checked first, so -99 is only the
    // fallback that `GetInt` asks for and does not stand for a missing key.
    std::optional<int> Stored(const char* key) {
        if (!Settings().HasKey(key))
            return std::nullopt;
        return Settings().GetInt(key, -99);
    }

    void Open(const std::string& window) {
        h.Stack().SpawnUIScreen(window, false, true);
        h.Advance(1.0);  // the opening effect
    }
    // Each step, then time for the longest button delay (1 s) and the input blocks after it
    // (the back rule's 0.5 s).
    void Play(const std::vector<Step>& steps) {
        // A failed tap ends only this method, not the calling test, which is why the callers wrap
        // it in `ASSERT_NO_FATAL_FAILURE`. The trace names the step that failed.
        for (const Step& step : steps) {
            SCOPED_TRACE(step.tap.empty() ? "back" : step.tap);
            if (step.tap.empty())
                h.PressBack();
            else
                ASSERT_TRUE(h.Tap("UICanvas/" + step.tap));
            h.Advance(2.0);
        }
    }

    // Declared first, so it is built before the other members and destroyed after them; the
    // constructor body relies on its world and settings.
    GameHarness h;
    std::shared_ptr<RecordingConsent> consent = std::make_shared<RecordingConsent>();
    // Not owned: the component belongs to its object in the harness's world.
    SDKInitializer* gate = nullptr;
};

// Plays each row in a game of its own and then compares stored keys, top window, gate and cloud
// writes. A row that stops halfway is as useful as a finished one: it shows what is already stored
// while a question is still open.
TEST(ConsentWindowsTest, EveryAnswerPathStoresItsKeysAndStartsTheServicesOnceSettled) {
    struct Case {
        const char* name;
        bool euPlayer;
        std::string firstWindow;
        std::vector<Step> steps;
        // Stored after the steps; nullopt: not stored.
        std::optional<int> consentKey;
        // 0 means the offer was raised but not answered. The EU row that stops at the offer has
        // consent 1 and offer 0, and its services have not started.
        std::optional<int> offerSet;
        std::optional<int> personalised;
        // 1 after the player made a choice about personalised adverts, 0 when accepting the
        // consent only stored the default, and absent when nothing was stored.
        std::optional<int> modified;
        std::string top;
        // True in just those rows where both the consent key and the offer key end at 1. The
        // settings rows store neither key, so the gate stays shut there although a choice was
        // made.
        bool servicesStarted;
        // The expected writes in order. Agreeing on the turning-off confirmation gives one
        // `false`, reached from the offer or from the settings alike, while turning off through
        // the terms window stores 0 without a write.
        std::vector<bool> cloudWrites;
    };
    const std::optional<int> none;
    // Compare the two EU rows that end with the back key. Pressed straight after the consent, it
    // leaves the offer open with its key at 0. Pressed after "thanks" and "go back", it closes the
    // offer, sets the key to 1 and starts the services, with personalised adverts still 1 and
    // modified still 0.
    const std::vector<Case> cases = {
        {"outside the EU: accept",
         false,
         "GDPRPopup",
         {Tap(kConsent + "BtnAccept")},
         1,
         1,
         1,
         0,
         "MainMenu",
         true,
         {}},
        {"EU: accept asks the offer, whose back key waits for an answer",
         true,
         "GDPRPopup",
         {Tap(kConsent + "BtnAccept"), kBack},
         1,
         0,
         1,
         0,
         "PersonalizeOfferAccept",
         false,
         {}},
        {"EU: accept, then accept the offer",
         true,
         "GDPRPopup",
         {Tap(kConsent + "BtnAccept"), Tap(kOffer + "BtnAccept")},
         1,
         1,
         1,
         1,
         "MainMenu",
         true,
         {}},
        {"EU: thanks, then agree to turning off",
         true,
         "GDPRPopup",
         {Tap(kConsent + "BtnAccept"), Tap(kOffer + "BtnThanks"), Tap(kOfferOff + "BtnAgree")},
         1,
         1,
         0,
         1,
         "MainMenu",
         true,
         {false}},
        {"EU: thanks, go back, then the back key closes the offer",
         true,
         "GDPRPopup",
         {Tap(kConsent + "BtnAccept"), Tap(kOffer + "BtnThanks"), Tap(kOfferOff + "BtnGoBack"),
          kBack},
         1,
         1,
         1,
         0,
         "MainMenu",
         true,
         {}},
        {"EU: terms, off, agree, then accept skips the offer",
         true,
         "GDPRPopup",
         {Tap(kConsent + "comBtnTerms"), Tap(kTerms + "Choices/Personalizeoff"),
          Tap(kTermsOff + "BtnAgree"), Tap(kConsent + "BtnAccept")},
         1,
         1,
         0,
         1,
         "MainMenu",
         true,
         {}},
        {"terms: off, then go back leaves the record and turns on back on",
         false,
         "GDPRPopup",
         {Tap(kConsent + "comBtnTerms"), Tap(kTerms + "Choices/Personalizeoff"),
          Tap(kTermsOff + "BtnGoBack")},
         none,
         none,
         none,
         none,
         "PersonalizeOfferTermsAndPolicy",
         false,
         {}},
        {"the back key does nothing on the consent window",
         false,
         "GDPRPopup",
         {kBack},
         none,
         none,
         none,
         none,
         "GDPRPopup",
         false,
         {}},
        {"settings: turning off, agreed, closes both",
         false,
         "PersonalizeOfferOff",
         {Tap("PersonalizeOfferOff/MainContent/BtnOff"), Tap(kOfferOff + "BtnAgree")},
         none,
         none,
         0,
         1,
         "MainMenu",
         false,
         {false}},
        {"settings: turning on",
         false,
         "PersonalizeOfferOn",
         {Tap("PersonalizeOfferOn/MainContent/BtnOn")},
         none,
         none,
         1,
         1,
         "MainMenu",
         false,
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each row, so that no window or recorded call carries over from the row
        // before.
        ConsentGame game;
        // Must be set before the windows are played, because accepting the consent asks an EU
        // player the offer and lets any other player through.
        GDPRController::UserGDPR_Data().GDPR_user = c.euPlayer;
        game.Open(c.firstWindow);
        ASSERT_NO_FATAL_FAILURE(game.Play(c.steps));
        EXPECT_EQ(game.Stored("GDPRPopup"), c.consentKey);
        EXPECT_EQ(game.Stored("PersonalizeOfferAcceptSet"), c.offerSet);
        // Expected in step with the consent key: 1 once the consent is accepted, absent before
        // that.
        EXPECT_EQ(game.Stored("NewUserNewLevelDifficulty"), c.consentKey);
        EXPECT_EQ(game.Stored("ads_personalized_status"), c.personalised);
        EXPECT_EQ(game.Stored("ads_personalized_modified"), c.modified);
        // Here an absent key and a stored 0 count as the same, unlike the checks above.
        EXPECT_EQ(game.Stored("ConsentReceived").value_or(0), c.consentKey.value_or(0));
        EXPECT_EQ(game.h.TopWindowName(), c.top);
        EXPECT_EQ(game.gate->isSDkInitializeCalled, c.servicesStarted);
        EXPECT_EQ(game.consent->sent, c.cloudWrites) << "only the settings windows write";
        if (c.consentKey) {
            EXPECT_EQ(GDPRController::UserGDPR_Data().PrivacyPolicyVersion, "1.0.0");
            // "NULL" is the fallback as well as the refused value, so both a missing time and a
            // stored "NULL" fail.
            EXPECT_NE(game.Settings().GetString("ConsentTimeStamp", "NULL"), "NULL");
            // Only a lower bound: how often the house adverts are asked for along a path is left
            // open.
            EXPECT_GE(game.consent->houseAdverts, 1);
        }
        // A choice, or the non-EU accept that turns personalised adverts on, stamps its time.
        if (c.modified == 1 || (c.consentKey && !c.euPlayer)) {
            // An EU row with modified 0, such as the one waiting at the offer, meets neither
            // condition, so nothing is required of its time stamp. The row outside the EU also has
            // modified 0 but is checked.
            EXPECT_NE(game.Settings().GetString("ads_personalized_timeStamp", "NULL"), "NULL");
        }
    }
}

// Follows one pair of toggles through opening the confirmation and leaving it again. The terms
// window stays open below the confirmation, so the two pointers taken at the start serve for the
// whole test.
TEST(ConsentWindowsTest, TheTermsTogglesShowTheChoiceAndComeBackOnAfterGoingBack) {
    ConsentGame game;
    game.Open("GDPRPopup");
    ASSERT_NO_FATAL_FAILURE(game.Play({Tap(kConsent + "comBtnTerms")}));
    GameObject* choices = GameObject::Find("UICanvas/" + kTerms + "Choices");
    ASSERT_NE(choices, nullptr);
    auto* on = choices->FindChild("PersonalizeOn")->GetComponent<engine::Toggle>();
    auto* off = choices->FindChild("Personalizeoff")->GetComponent<engine::Toggle>();
    EXPECT_TRUE(on->IsOn());
    EXPECT_FALSE(off->IsOn());
    ASSERT_NO_FATAL_FAILURE(game.Play({Tap(kTerms + "Choices/Personalizeoff")}));
    EXPECT_EQ(game.h.TopWindowName(), "PersonalizeOfferTemsPolicyConfirmation");
    // The back key on the confirmation has the same effect as its go-back button in the table
    // above: the choice is dropped and the terms window is on top again.
    ASSERT_NO_FATAL_FAILURE(game.Play({kBack}));
    EXPECT_TRUE(on->IsOn()) << "leaving the confirmation turns on back on";
    EXPECT_FALSE(off->IsOn());
    // The toggles moved, but the record must not count that as a choice of the player.
    EXPECT_FALSE(GDPRController::UserGDPR_Data().ads_personalized_modified);
    // Turning on while already on does nothing.
    on->SetIsOn(true);
    // Gives a confirmation time to appear, had the toggle set one off; the terms window must still
    // be on top.
    game.h.Advance(0.5);
    EXPECT_EQ(game.h.TopWindowName(), "PersonalizeOfferTermsAndPolicy");
}

TEST(ConsentWindowsTest, TheConsentWindowShowsTheCombinedLinkAndTheLinksOpenThePolicyPages) {
    ConsentGame game;
    // Only constructed, not handed to anyone: the links opened below are expected to reach it from
    // then on.
    RecordingOpener opener;
    game.Open("GDPRPopup");
    // A missing object and an inactive one both count as not shown. `ActiveInHierarchy` also
    // covers a link whose parent is hidden.
    const auto shown = [](const std::string& name) {
        GameObject* o = GameObject::Find("UICanvas/" + kConsent + name);
        return o != nullptr && o->ActiveInHierarchy();
    };
    EXPECT_TRUE(shown("comBtnTerms"));
    EXPECT_FALSE(shown("btnPrivacyPolicy"));
    EXPECT_FALSE(shown("btnTermsOfServices"));

    // The separate links are hidden on the consent window, so the combined link is tapped first
    // and both pages are opened from the terms window.
    ASSERT_NO_FATAL_FAILURE(
        game.Play({Tap(kConsent + "comBtnTerms"), Tap(kTerms + "btnPrivacyPolicy"),
                   Tap(kTerms + "btnTermsOfServices")}));
    // Both links lead to the same page and differ only in the section after the `#`; the order is
    // that of the taps.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"https://www.example.com/privacypolicy.html#privacy/",
                                        "https://www.example.com/privacypolicy.html#terms/"}));
    // A stored site replaces everything before the file name, while the page and its section stay
    // the same. `true` asks for the terms section.
    game.Settings().SetString(ConsentSteps::kPolicySiteKey, "https://games.test/legal");
    EXPECT_EQ(ConsentSteps::PolicyPage(true), "https://games.test/legal/privacypolicy.html#terms/");
}

TEST(ConsentWindowsTest, TheOfferDescribesThePersonalisedAdvertsInTheCurrentLanguage) {
    ConsentGame game;
    engine::PictureStore pictures(game.h.GetPaths().Resources());
    // The resources are set before the locale component is added, so it has them when it wakes;
    // the frame after that lets it start before the offer window asks for its texts.
    LocaleManager::SetResources(game.h.GetPaths().Resources(), &pictures);
    game.h.World().CreateObject("LocaleManager")->AddComponent<LocaleManager>();
    game.h.Frame();
    game.Open("PersonalizeOfferAccept");
    GameObject* description = GameObject::Find("UICanvas/" + kOffer + "Description");
    ASSERT_NE(description, nullptr);
    const std::string text = description->GetComponent<engine::Text>()->GetText();
    // The searched text runs from the end of the first text into the second, so it checks the
    // wording and the line break between them at once.
    EXPECT_NE(text.find("Watch short videos to earn free coins and hints.\nA video can give"),
              std::string::npos)
        << text;
    // Four texts joined by line breaks need three of them; a trailing break would make it four.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << "four texts, one a line";
    // The locale manager was given the address of the local `pictures`, so it is cleared before
    // that store goes out of scope.
    LocaleManager::SetResources({}, nullptr);
}

// The home screen asks at start: a first launch, a player of the earlier flow (whose answer
// the consent controller's migration drops), an EU player whose offer is outstanding, and a
// player who has answered both.
TEST(ConsentWindowsTest, TheHomeScreenAsksWhatIsOutstandingAndTheEarlierFlowIsAskedAgain) {
    struct Case {
        const char* name;
        // Settings present before the controller and the home screen exist.
        std::map<std::string, int> stored;
        std::string top;
        // The expected "GDPRPopupNewFlow" value. A consent stored without that key belongs to the
        // earlier flow: it is dropped, the value becomes 2 and the consent window is shown again.
        // With nothing stored it becomes 1, and a stored 1 stays.
        std::optional<int> newFlow;
    };
    const std::vector<Case> cases = {
        {"first launch", {}, "GDPRPopup", 1},
        {"the earlier flow's consent", {{"GDPRPopup", 1}}, "GDPRPopup", 2},
        {"offer outstanding",
         {{"GDPRPopupNewFlow", 1}, {"GDPRPopup", 1}, {"PersonalizeOfferAcceptSet", 0}},
         "PersonalizeOfferAccept",
         1},
        {"both answered",
         {{"GDPRPopupNewFlow", 1}, {"GDPRPopup", 1}, {"PersonalizeOfferAcceptSet", 1}},
         "MainMenu",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentGame game;
        for (const auto& [key, value] : c.stored)
            game.Settings().SetInt(key.c_str(), value);
        // The settings come first, then the controller, then the home screen: the migration has to
        // drop an old answer before the home screen looks for one.
        game.h.World().CreateObject("GDPRController")->AddComponent<GDPRController>();
        GameObject::Find("UICanvas/MainMenu")->AddComponent<MainMenu>();
        game.h.Advance(1.0);
        EXPECT_EQ(game.h.TopWindowName(), c.top);
        EXPECT_EQ(game.Stored("GDPRPopupNewFlow"), c.newFlow);
        // The front is the bottom of the stack, so a question must lie over the home screen and
        // not replace it.
        EXPECT_EQ(game.h.StackNames().front(), "MainMenu");
    }
}

}  // namespace
