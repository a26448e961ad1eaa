/*
 * Checks when the SDK start-up gate lets the game's services start, and how the entry points it
 * calls behave on their own. A gate test stores consent answers, adds the gate to a Rig and steps
 * the game clock; recorders log a timestamped Start for what reaches them, and the log is compared
 * with a schedule counted from the moment the gate opened. The later tests call the update, social
 * login and ads controllers directly and count the results. In Rig and the update fixture the
 * recorders are declared before the GameHarness, so they are still alive while the game is torn
 * down.
 */
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "cloud/AWSManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/SDKInitializer.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/InAppUpdateController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingSocialLogin.h"
#include "support/RecordingStoreUpdates.h"

using namespace spotdiff;

using engine::GameHarness;
using platform::StoreUpdateAnswer;

namespace {

constexpr double kFrame = GameHarness::kFrame;
// Allowance for rounding in summed frame times: a clock that lands a hair off 1.0 still counts as
// 1.0 in the loops and comparisons below.
constexpr double kEpsilon = 1e-6;

// A stored consent answer: absent, an integer, or a text (the wrong type reads as absent).
using Stored = std::variant<std::monostate, int, std::string>;

// The absent case deletes the key instead of skipping it, so a call can take back an answer stored
// earlier. The text case puts a real string under a key the gate expects to hold an integer.
void Store(engine::SettingsStore& settings, std::string_view key, const Stored& value) {
    if (const int* number = std::get_if<int>(&value))
        settings.SetInt(key, *number);
    else if (const std::string* text = std::get_if<std::string>(&value))
        settings.SetString(key, *text);
    else
        settings.DeleteKey(key);
}

// One service start seen through its entry point: which service and the game time.
struct Start {
    std::string service;
    double time = 0.0;
};

// The game with recording stand-ins behind every service the gate starts. Each start is
// logged when its entry point reaches the service: the store query, the social client's
// start-up, the cloud layer's init notice, the analytics start-up check request and the ads
// network's flag (polled after each frame; no other start shares its frame).
class Rig {
  public:
    // The callbacks capture `this`, so a Rig has to stay where it was built. The ads controller is
    // created here because Poll() watches its flag; the other starts arrive through callbacks.
    explicit Rig(const GameHarness::Options& options = {}) : h(options) {
        store.onRequest = [this] { Log("store-update"); };
        social.onInit = [this] { Log("social-login"); };
        // The notice's bool is dropped: the log records that the cloud layer's init ended,
        // whatever the result, and success is checked separately where a test needs it.
        awsInit_ = AWSManager::OnAWSInitDone.Subscribe([this](bool) { Log("cloud"); });
        analytics.onCheck = [this] { Log("analytics"); };
        ads = h.World().CreateObject("AdMobController")->AddComponent<AdMobController>();
    }

    engine::SettingsStore& Settings() { return h.GetEngine().Settings(); }
    double Now() { return h.Clock().Time(); }

    void SetConsent(const Stored& consent, const Stored& personalizeOffer) {
        Store(Settings(), SDKInitializer::kConsentKey, consent);
        Store(Settings(), SDKInitializer::kPersonalizeOfferKey, personalizeOffer);
    }
    void Consent() { SetConsent(1, 1); }

    // Keeps the gate in the `gate` field, where Poll() looks to date its opening. The test with
    // two gates creates the second by hand, so the field goes on pointing at the first.
    SDKInitializer* AddGate() {
        gate = h.World().CreateObject("SDKInitializer")->AddComponent<SDKInitializer>();
        return gate;
    }

    // Steps frames for `seconds`, noting the ads start and the moment the gate opened after
    // each frame.
    void Run(double seconds) {
        // Pulling the end back by kEpsilon keeps rounding in the clock from adding a frame. A
        // length that is not a whole number of frames runs on to the first frame past it, and
        // Run(0.0) steps no frame.
        const double end = Now() + seconds - kEpsilon;
        while (Now() < end) {
            h.Frame();
            Poll();
        }
    }
    // Notes what changed outside a frame (a request made by the test).
    void Poll() {
        // adsLogged_ turns a flag that can stay set over many frames into a single log entry,
        // dated at the frame after which it was first seen.
        if (ads->isAdsNetworkInitialized && !adsLogged_) {
            adsLogged_ = true;
            Log("ads");
        }
        // Keeps the first sighting, as later polls find `opened` filled. After a request made
        // between frames, Poll() has to run before the next frame; otherwise the opening would be
        // dated one frame late and the store query would seem to start at offset 0 instead of
        // kFrame.
        if (gate && gate->isSDkInitializeCalled && !opened)
            opened = Now();
    }

    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const Start& start : starts)
            names.push_back(start.service);
        return names;
    }

    // Every service started once, at its offset after the gate opened, in the staged order.
    void ExpectStagedStarts() {
        // A failed ASSERT leaves this helper but not the test that called it. Here it guards the
        // later dereference of `opened`, and the size check below guards the indexing of `starts`.
        ASSERT_TRUE(opened.has_value()) << "the gate never opened";
        struct Expected {
            std::string service;
            double offset;
            double slack;
        };
        // The slack is one frame because a wait ends on the first frame at or after its due time:
        // a gate that opened at 1.0 s allows analytics from 3.9 s to 3.9 s plus one frame. The row
        // order is checked too, so social login has to be logged before cloud although both are
        // due at 0.6 s.
        const std::vector<Expected> expected = {
            {"store-update", kFrame, 0.0},  // exactly the next frame
            {"social-login", 0.6, kFrame}, {"cloud", 0.6, kFrame},
            {"ads", 1.0, kFrame},          {"analytics", 2.9, kFrame},
        };
        ASSERT_EQ(starts.size(), expected.size()) << testing::PrintToString(Order());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].service);
            EXPECT_EQ(starts[i].service, expected[i].service);
            const double offset = starts[i].time - *opened;
            EXPECT_GE(offset, expected[i].offset - kEpsilon);
            EXPECT_LE(offset, expected[i].offset + expected[i].slack + kEpsilon);
        }
        // Exact equality is right here: both entries read the clock within one frame, where it has
        // a single value.
        EXPECT_EQ(starts[1].time, starts[2].time) << "social login and cloud share their frame";
        // The recorders' own counts back up the log. Activations() adds that the social client's
        // start-up also ran to its end, which the log entry for its beginning does not show.
        EXPECT_EQ(store.Requests(), 1);
        EXPECT_EQ(social.Inits(), 1);
        EXPECT_EQ(social.Activations(), 1);
        EXPECT_EQ(analytics.Checks(), 1);
    }

    // Declared first: they outlive the game objects whose callbacks reach them.
    platform::RecordingAnalytics analytics;
    platform::RecordingStoreUpdates store;
    platform::RecordingSocialLogin social;
    std::vector<Start> starts;
    GameHarness h;
    AdMobController* ads = nullptr;
    SDKInitializer* gate = nullptr;
    // When the gate was seen open (the frame or request that opened it).
    std::optional<double> opened;

  private:
    void Log(const std::string& service) { starts.push_back({service, Now()}); }

    // Declared after h and so destroyed before it: the subscription ends before the harness is
    // torn down.
    engine::Subscription awsInit_;
    bool adsLogged_ = false;
};

// Each row leaves at least one answer that is not the integer 1; the rows with the text "1" show
// that the stored type counts as well as the value. A fresh Rig per row keeps one row's settings
// and log out of the next.
TEST(SDKInitializerTest, NothingStartsUntilBothConsentAnswersAreOne) {
    struct Case {
        const char* name;
        Stored consent;
        Stored personalizeOffer;
    };
    const std::vector<Case> cases = {
        {"neither answer stored", {}, {}},
        {"consent given, offer question not stored", 1, {}},
        {"consent given, offer question at its default", 1, -1},
        {"consent given, offer question 0", 1, 0},
        {"offer settled, consent not stored", {}, 1},
        {"offer settled, consent 0", 0, 1},
        {"consent 2 is not 1", 2, 1},
        {"consent stored as a text", std::string("1"), 1},
        {"offer stored as a text", 1, std::string("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.SetConsent(c.consent, c.personalizeOffer);
        SDKInitializer* gate = rig.AddGate();

        // Every kind of request: the 1 s routine, the address notice, a consent window.
        rig.Run(1.5);
        // The 1.5 s run has already covered the routine's own request. InitializeSDKs(1) has to be
        // refused as well: its argument does not stand in for the stored answers.
        IpAddressManager::OnIpAddressFetched.Raise();
        gate->InitializeSDKs(1);
        gate->InitializeSDKs(0);
        // 4.0 s is longer than the latest start offset, 2.9 s plus a frame, so a service scheduled
        // by one of these requests would have been logged by the end.
        rig.Run(4.0);

        EXPECT_FALSE(gate->isSDkInitializeCalled);
        EXPECT_TRUE(rig.starts.empty()) << testing::PrintToString(rig.Order());
        EXPECT_EQ(rig.store.Requests(), 0);
        EXPECT_EQ(rig.social.Inits(), 0);
        EXPECT_EQ(rig.analytics.Checks(), 0);
        EXPECT_EQ(AWSManager::Existing(), nullptr) << "the cloud layer was not even brought up";
    }
}

TEST(SDKInitializerTest, FirstLaunchStartsEachServiceAtItsDelayFromTheConsent) {
    Rig rig;
    SDKInitializer* gate = rig.AddGate();
    // This uses up the routine's request while no answer is stored, so the opening further down
    // has to come from the explicit call after the second window.
    rig.Run(1.5);
    EXPECT_FALSE(gate->isSDkInitializeCalled) << "the 1 s request finds no consent";

    // The consent window stores its answer and asks; the offer question is still open.
    rig.SetConsent(1, {});
    gate->InitializeSDKs(1);
    rig.Run(0.5);
    EXPECT_FALSE(gate->isSDkInitializeCalled);

    // The offer window closes with its answer and asks.
    Store(rig.Settings(), SDKInitializer::kPersonalizeOfferKey, 1);
    gate->InitializeSDKs(1);
    rig.Poll();
    EXPECT_TRUE(gate->isSDkInitializeCalled);
    EXPECT_TRUE(rig.starts.empty()) << "every start waits at least one frame";

    // Stops two frames short of 0.6 s: past the store query's offset of one frame, and still
    // before social login and cloud even if rounding costs a frame.
    rig.Run(0.6 - 2 * kFrame);
    EXPECT_EQ(rig.Order(), std::vector<std::string>{"store-update"});
    rig.Run(5.0);
    rig.ExpectStagedStarts();
    ASSERT_NE(AWSManager::Existing(), nullptr);
    EXPECT_TRUE(AWSManager::Existing()->isAWSAvailable);
    EXPECT_TRUE(FirebaseController::Existing()->firebaseInitialized.load());
}

TEST(SDKInitializerTest, ReturningPlayerStartsOnTheFirstRequestAndNeverAgain) {
    struct Case {
        const char* name;
        // When the address check finishes, in seconds after the gate came up; none: later.
        std::optional<double> addressCheck;
        // When the services must start, after the gate came up, and the allowed lateness.
        double opensAt;
        double slack;
    };
    const std::vector<Case> cases = {
        // Start runs on the next frame and its routine waits 1 s from there.
        {"the 1 s request comes first", std::nullopt, 1.0, 2 * kFrame},
        {"the address check finishes first", 0.3, 0.3, kFrame},
        {"the address check finishes before the first frame", 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Consent();
        SDKInitializer* gate = rig.AddGate();
        const double cameUp = rig.Now();
        // Asks whether a time is present, not whether it is nonzero: the third row's 0.0 enters
        // too and raises the notice before the first frame, since Run(0.0) steps nothing.
        if (c.addressCheck) {
            rig.Run(*c.addressCheck);
            EXPECT_FALSE(gate->isSDkInitializeCalled);
            IpAddressManager::OnIpAddressFetched.Raise();
            rig.Poll();
        }
        // The later requests: the 1 s routine (or the notice), more notices, a consent window.
        rig.Run(cameUp + 2.0 - rig.Now());
        // Each row now stands 2.0 s after the gate came up, however long its first run was. The
        // gate has opened, but analytics, 2.9 s after the opening, is still pending. The repeated
        // requests therefore land in the middle of the sequence, and a second sequence would show
        // as extra log entries.
        IpAddressManager::OnIpAddressFetched.Raise();
        gate->InitializeSDKs(1);
        rig.Run(6.0);

        ASSERT_TRUE(rig.opened.has_value());
        // For the second row this allows 0.3 s to 0.3 s plus one frame, because Run() rounds up to
        // whole frames before the notice is raised. The third row has no slack, as its notice
        // comes with no frame stepped.
        EXPECT_GE(*rig.opened - cameUp, c.opensAt - kEpsilon);
        EXPECT_LE(*rig.opened - cameUp, c.opensAt + c.slack + kEpsilon);
        rig.ExpectStagedStarts();
    }
}

TEST(SDKInitializerTest, ListensToTheAddressCheckOnlyWhileActive) {
    Rig rig;
    SDKInitializer* gate = rig.AddGate();
    rig.Run(1.5);
    // Consent is stored after the routine's request has gone by without it, so the notice has to
    // be what opens the gate below.
    rig.Consent();

    gate->gameObject()->SetActive(false);
    // Raised while the gate is inactive, this notice must be lost and not kept for later; the 4.0
    // s that follow would be long enough for the whole sequence.
    IpAddressManager::OnIpAddressFetched.Raise();
    rig.Run(4.0);
    EXPECT_FALSE(gate->isSDkInitializeCalled) << "a hidden gate does not hear the notice";
    EXPECT_TRUE(rig.starts.empty());

    gate->gameObject()->SetActive(true);
    IpAddressManager::OnIpAddressFetched.Raise();
    rig.Poll();
    EXPECT_TRUE(gate->isSDkInitializeCalled);
    rig.Run(4.0);
    rig.ExpectStagedStarts();

    // A destroyed gate has left the notice.
    engine::Object::Destroy(gate->gameObject());
    // Poll() reads this pointer after each frame that Run() steps, so it is cleared before the
    // object goes.
    rig.gate = nullptr;
    rig.h.Frame();
    IpAddressManager::OnIpAddressFetched.Raise();
    rig.Run(4.0);
    // Still the five entries of the first sequence; an answer from the destroyed gate would have
    // added to them.
    EXPECT_EQ(rig.starts.size(), 5u);
}

TEST(SDKInitializerTest, ASecondGateIsRemovedAndStartsNothing) {
    Rig rig;
    rig.Consent();
    SDKInitializer* first = rig.AddGate();
    rig.h.World().CreateObject("SecondGate")->AddComponent<SDKInitializer>();
    // One frame is enough for the duplicate to be removed. The notice comes after it, and if both
    // gates had answered, ExpectStagedStarts() would find more than five entries.
    rig.h.Frame();
    EXPECT_EQ(rig.h.World().FindObject("SecondGate"), nullptr);

    IpAddressManager::OnIpAddressFetched.Raise();
    rig.Poll();
    rig.Run(5.0);
    EXPECT_TRUE(first->isSDkInitializeCalled);
    rig.ExpectStagedStarts();
}

TEST(SDKInitializerTest, TheOtherServicesStartWhenThereIsNoServiceHub) {
    GameHarness::Options options;
    // Has to be set before the Rig exists, because the Rig's initializer list builds the harness
    // from these options.
    options.withServiceHub = false;
    Rig rig(options);
    rig.Consent();
    SDKInitializer* gate = rig.AddGate();

    // With no notice raised, the gate opens at about 1 s and analytics would be due at about 3.9
    // s. Running to 5.0 s shows that it is absent and not merely late.
    rig.Run(5.0);

    EXPECT_TRUE(gate->isSDkInitializeCalled);
    EXPECT_EQ(rig.Order(),
              (std::vector<std::string>{"store-update", "social-login", "cloud", "ads"}));
    EXPECT_EQ(rig.analytics.Checks(), 0) << "the analytics start needs the hub";
}

// --- The entry points the gate calls. ---

TEST(InAppUpdatePromptRuleTest, PromptsAtMostOnceEveryIntervalSessions) {
    struct Case {
        int sessionCount;
        int lastPromptSession;
        int interval;
        bool due;
    };
    // The gap since the last prompt has to reach the interval: 11 - 7 = 4 is below 5, 12 - 7 = 5
    // is not. Zero and negative intervals act like 1: session 8 after 7 is due, while 7 after 7 is
    // refused although a gap of 0 would satisfy an interval of 0.
    const std::vector<Case> cases = {
        {1, -1, 5, true},   // never prompted
        {7, 7, 5, false},   // prompted this session
        {11, 7, 5, false},  // four sessions since
        {12, 7, 5, true},   // five sessions since
        {3, 9, 5, true},    // counters were reset below the stored session
        {8, 7, 0, true},    // no interval: once per session
        {7, 7, 0, false},  {8, 7, -3, true}, {7, 7, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.sessionCount << ", last "
                                        << c.lastPromptSession << ", every " << c.interval);
        EXPECT_EQ(
            InAppUpdateController::IsPromptDue(c.sessionCount, c.lastPromptSession, c.interval),
            c.due);
    }
}

class InAppUpdateControllerTest : public ::testing::Test {
  protected:
    // Declared before h so that it outlives the game; controller comes last because its
    // initializer needs h.
    platform::RecordingStoreUpdates store;
    GameHarness h;
    InAppUpdateController* controller =
        h.World().CreateObject("InAppUpdateController")->AddComponent<InAppUpdateController>();
};

TEST_F(InAppUpdateControllerTest, PromptsOnlyForAPublishedUpdateAndRemembersTheSession) {
    struct Case {
        const char* name;
        StoreUpdateAnswer answer;
        bool prompts;
    };
    const std::vector<Case> cases = {
        {"update published", StoreUpdateAnswer::UpdateAvailable, true},
        {"no update", StoreUpdateAnswer::NoUpdate, false},
        {"store failed", StoreUpdateAnswer::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are read from this recorder although the fixture's `store` also exists, so
        // the one created last has to be the one in use. It lasts for one row, which starts its
        // counts at zero.
        platform::RecordingStoreUpdates caseStore(c.answer);
        engine::SettingsStore& settings = h.GetEngine().Settings();
        // Without this, the session 4 remembered by the first row would still be there for the
        // others, whose count is 4 too. They would then get no prompt because of the interval,
        // whatever the store answered.
        settings.DeleteKey(InAppUpdateController::kLastPromptSessionKey);
        settings.SetInt(SessionManager::kSessionCountKey, 4);

        controller->StartInAppUpdateFlow();
        h.Frame();

        EXPECT_EQ(caseStore.Requests(), 1);
        EXPECT_EQ(caseStore.Prompts(), c.prompts ? 1 : 0);
        EXPECT_EQ(settings.GetInt(InAppUpdateController::kLastPromptSessionKey, -1),
                  c.prompts ? 4 : -1);
    }
}

TEST_F(InAppUpdateControllerTest, APromptWaitsForTheSessionInterval) {
    store.SetAnswer(StoreUpdateAnswer::UpdateAvailable);
    engine::SettingsStore& settings = h.GetEngine().Settings();
    const RemoteConfig* config = RemoteConfig::Existing();
    ASSERT_EQ(config, nullptr) << "the built-in interval applies without remote settings";

    // Session 2 prompts because nothing is remembered yet, and 2 is stored. At 6 the gap is 4, too
    // small for the interval of 5; at 7 it is 5, so a prompt comes and 7 replaces 2.
    settings.SetInt(SessionManager::kSessionCountKey, 2);
    controller->StartInAppUpdateFlow();
    settings.SetInt(SessionManager::kSessionCountKey, 6);  // four sessions later
    controller->StartInAppUpdateFlow();
    EXPECT_EQ(store.Prompts(), 1);
    settings.SetInt(SessionManager::kSessionCountKey, 7);  // the built-in five sessions later
    controller->StartInAppUpdateFlow();
    // Three queries against two prompts: the interval holds back the prompt, not the question to
    // the store.
    EXPECT_EQ(store.Requests(), 3);
    EXPECT_EQ(store.Prompts(), 2);
    EXPECT_EQ(settings.GetInt(InAppUpdateController::kLastPromptSessionKey, -1), 7);
}

TEST_F(InAppUpdateControllerTest, AQueryAwaitingItsAnswerIsNotRepeated) {
    store.SetAnswer(StoreUpdateAnswer::UpdateAvailable);
    store.DeferAnswers(true);
    controller->StartInAppUpdateFlow();
    // A full second passes with the answer outstanding, so the refusal that follows does not
    // depend on both calls falling in one frame.
    h.Advance(1.0);
    controller->StartInAppUpdateFlow();
    EXPECT_EQ(store.Requests(), 1);

    store.AnswerPending();
    h.Frame();
    EXPECT_EQ(store.Prompts(), 1);
    controller->StartInAppUpdateFlow();
    EXPECT_EQ(store.Requests(), 2) << "a finished check may run again";
}

TEST_F(InAppUpdateControllerTest, AnAnswerAfterTheControllerIsGoneChangesNothing) {
    store.SetAnswer(StoreUpdateAnswer::UpdateAvailable);
    store.DeferAnswers(true);
    controller->StartInAppUpdateFlow();
    engine::Object::Destroy(controller->gameObject());
    // The frame lets the destruction finish before the answer arrives. That answer offers an
    // update, so a callback still acting for the old controller would show up as a prompt.
    h.Frame();
    store.AnswerPending();
    h.Advance(0.5);
    EXPECT_EQ(store.Prompts(), 0);
}

TEST(InAppUpdateWithoutStoreTest, NoStoreMeansNoCheck) {
    GameHarness h;
    auto* controller =
        h.World().CreateObject("InAppUpdateController")->AddComponent<InAppUpdateController>();
    controller->StartInAppUpdateFlow();
    h.Advance(0.5);
    // A store that appears half a second late tells two behaviours apart: a check that ended at
    // once, and one that kept waiting and would query the store now.
    platform::RecordingStoreUpdates lateStore(StoreUpdateAnswer::UpdateAvailable);
    h.Advance(0.5);
    EXPECT_EQ(lateStore.Requests(), 0) << "the check ended at once";
}

class FacebookManagerTest : public ::testing::Test {
  protected:
    // The fixture holds no social client. Each test makes its own as a local, which lets the last
    // one call InitFacebook() before a client exists.
    GameHarness h;
    FacebookManager* manager =
        h.World().CreateObject("FacebookManager")->AddComponent<FacebookManager>();
};

TEST_F(FacebookManagerTest, StartsTheClientOnceAndActivatesTheAppEachTime) {
    platform::RecordingSocialLogin client;
    // One call gives both the init and the activation because this client finishes its start-up
    // unprompted; DeferStartUp(true) in later tests separates the two.
    manager->InitFacebook();
    EXPECT_EQ(client.Inits(), 1);
    EXPECT_EQ(client.Activations(), 1) << "the start-up's end activates the app";

    manager->InitFacebook();
    EXPECT_EQ(client.Inits(), 1) << "a started client is not started again";
    EXPECT_EQ(client.Activations(), 2);
}

TEST_F(FacebookManagerTest, AFailedStartUpActivatesNothingAndIsAskedAgainNextTime) {
    // `false` makes the start-up fail. The manager must not remember the attempt as done, so the
    // second call counts as a second init.
    platform::RecordingSocialLogin client(false);
    manager->InitFacebook();
    manager->InitFacebook();
    EXPECT_EQ(client.Inits(), 2);
    EXPECT_EQ(client.Activations(), 0);
}

TEST_F(FacebookManagerTest, AStartUpInProgressIsNotAskedTwice) {
    platform::RecordingSocialLogin client;
    client.DeferStartUp(true);
    manager->InitFacebook();
    manager->InitFacebook();
    EXPECT_EQ(client.Inits(), 1);
    EXPECT_EQ(client.Activations(), 0);

    // Two calls lead to one activation: the second was dropped while the first was pending, not
    // queued behind it.
    client.FinishPending();
    EXPECT_EQ(client.Activations(), 1);
}

TEST_F(FacebookManagerTest, AStartUpEndingAfterTheManagerIsGoneIsIgnored) {
    platform::RecordingSocialLogin client;
    client.DeferStartUp(true);
    manager->InitFacebook();
    engine::Object::Destroy(manager->gameObject());
    h.Frame();
    client.FinishPending();
    EXPECT_EQ(client.Activations(), 0);
}

TEST_F(FacebookManagerTest, WithoutAClientNothingHappens) {
    manager->InitFacebook();
    // The client appears after the call, and the frame gives a remembered request its chance to
    // reach it; zero counts show that none was kept.
    platform::RecordingSocialLogin lateClient;
    h.Frame();
    EXPECT_EQ(lateClient.Inits(), 0);
    EXPECT_EQ(lateClient.Activations(), 0);
}

TEST(AdMobControllerInitTest, StartsTheNetworkWithThePlayersPersonalisedAdsChoice) {
    struct Case {
        const char* name;
        bool adsEnabled;
        std::optional<bool> personalized;  // the record's choice; none: no record loaded
        bool initialized;
        bool personalizedApplied;
    };
    const std::vector<Case> cases = {
        {"personalised ads accepted", true, true, true, true},
        {"personalised ads declined", true, false, true, false},
        {"no record yet: non-personalised", true, std::nullopt, true, false},
        {"ads switched off in this build", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        UserProfile* profile = UserProfile::Instance();
        ASSERT_NE(profile, nullptr);
        // Asks whether a choice exists, not what it is: the declined row holds `false` and still
        // gets a record. The else branch clears the record, so Init() finds none.
        if (c.personalized) {
            profile->_UserProfileData = std::make_unique<UserProfileData>();
            profile->_UserProfileData->ads_personalized_status = *c.personalized;
        } else {
            profile->_UserProfileData.reset();
        }
        auto* ads = h.World().CreateObject("AdMobController")->AddComponent<AdMobController>();
        // The accessor returns a reference to a flag that outlives the harness, so the old value
        // goes back right after Init(). Otherwise the last row would leave ads switched off for
        // later tests.
        const bool wasEnabled = Constants::isAdMobAdsEnable();
        Constants::isAdMobAdsEnable() = c.adsEnabled;
        ads->Init();
        Constants::isAdMobAdsEnable() = wasEnabled;

        EXPECT_EQ(ads->isAdsNetworkInitialized, c.initialized);
        // In the last row the player's choice is true yet stays unapplied, because with ads
        // switched off Init() does not get as far as applying it.
        EXPECT_EQ(ads->isPersonalizedAdsApplied, c.personalizedApplied);
    }
}

}  // namespace
