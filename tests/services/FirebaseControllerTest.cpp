/*
 * Checks the hub that stands between the game and the analytics, crash log and remote settings
 * services. Recording services take the place of the real ones simply by being constructed, and
 * they answer either at once or on a thread of their own. Readiness takes two steps: the service's
 * answer sets the hub's flag, and a later engine step raises the notice on the main loop, which in
 * turn starts the remote settings fetch. Tests with a threaded service therefore join it first and
 * step the engine afterwards.
 */
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "profile/RemoteConfig.h"
#include "services/FirebaseController.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingCrashLog.h"
#include "support/RecordingRemoteSettings.h"

using namespace spotdiff;

using engine::GameObject;
using platform::AnalyticsDependencyStatus;
using platform::RecordingAnalytics;

namespace {

class FirebaseControllerTest : public ::testing::Test {
  protected:
    // The world takes the engine, so the engine is declared first and destroyed last.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(FirebaseControllerTest, TheHubExistsOnlyOnceItCameUpAndUntilItIsDestroyed) {
    EXPECT_FALSE(FirebaseController::Existing()) << "never created on demand";
    EXPECT_EQ(world.FindObject("FirebaseController"), nullptr);

    GameObject* holder = GameObject::Create("RemoteConfig");
    auto* hub = holder->AddComponent<FirebaseController>();
    EXPECT_EQ(FirebaseController::Existing(), hub);

    // A second hub is an ordinary, active component; it just does not become the one that
    // `Existing` returns.
    auto* later = GameObject::Create("Other")->AddComponent<FirebaseController>();
    EXPECT_EQ(FirebaseController::Existing(), hub) << "the first hub keeps the slot";
    EXPECT_TRUE(later->gameObject()->ActiveInHierarchy());

    engine::Object::Destroy(holder);
    // The later hub is still alive here, yet it does not move up into the slot that the first one
    // left.
    EXPECT_FALSE(FirebaseController::Existing());
}

TEST_F(FirebaseControllerTest, CustomKeysGoToTheCrashLogAndTheLatestValueWins) {
    platform::RecordingCrashLog crashLog;
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();

    hub->LogCrashlyticsCustomKeys("CurrentScreen", "MainMenu");
    hub->LogCrashlyticsCustomKeys("CurrentScreen", "Episodes");
    // An empty key with an empty value is passed on like any other and not filtered out.
    hub->LogCrashlyticsCustomKeys("", "");

    using Write = std::pair<std::string, std::string>;
    // Each write is kept in call order, while `Key` below gives only the latest value for a name.
    EXPECT_EQ(crashLog.KeyWrites(),
              (std::vector<Write>{
                  {"CurrentScreen", "MainMenu"}, {"CurrentScreen", "Episodes"}, {"", ""}}));
    EXPECT_EQ(crashLog.Key("CurrentScreen"), "Episodes");
    EXPECT_TRUE(crashLog.Lines().empty()) << "keys are not breadcrumbs";
}

TEST_F(FirebaseControllerTest, BreadcrumbsGoToTheCrashLogInCallOrderAndAreNotKeys) {
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    // Sent before a crash log exists, so it must not show up in the list compared below.
    hub->LogCrashlyticsLogs("dropped: no crash log yet");

    platform::RecordingCrashLog crashLog;
    const std::vector<std::string> lines = {"MainMenu_PlayButton", "", "Episodes_Back_Button",
                                            "MainMenu_PlayButton"};
    for (const std::string& line : lines)
        hub->LogCrashlyticsLogs(line);
    EXPECT_EQ(crashLog.Lines(), lines) << "every line kept, repeats and empty ones included";
    EXPECT_TRUE(crashLog.KeyWrites().empty());
}

TEST_F(FirebaseControllerTest, WithoutACrashLogTheKeysAreDroppedQuietly) {
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    hub->LogCrashlyticsCustomKeys("CurrentScreen", "MainMenu");

    // A crash log that comes up later starts empty: nothing was queued for it.
    platform::RecordingCrashLog crashLog;
    EXPECT_TRUE(crashLog.KeyWrites().empty());
    hub->LogCrashlyticsCustomKeys("CurrentScreen", "Gameplay");
    EXPECT_EQ(crashLog.Key("CurrentScreen"), "Gameplay");
}

// Counts the readiness notices and remembers the thread of the last one.
struct ReadinessListener {
    // Atomic because a notice raised on a service's thread, which the tests rule out, would write
    // these from there.
    std::atomic<int> raised{0};
    std::atomic<bool> initializedWhenRaised{false};
    std::thread::id thread;
    // Declared last on purpose: the counters exist before the first notice can come, and the
    // subscription ends before they are destroyed.
    engine::Subscription subscription =
        FirebaseController::OnFirebaseInitializedEvent.Subscribe([this] {
            thread = std::this_thread::get_id();
            if (FirebaseController* hub = FirebaseController::Existing())
                initializedWhenRaised = hub->firebaseInitialized.load();
            // Counted last, so a count above 0 means that the thread and the flag are already
            // noted.
            ++raised;
        });
};

// Takes one check through its stages with a service that answers on its own thread: flag clear,
// flag set without a notice, then the notice at the next step. A second call afterwards must
// change nothing.
TEST_F(FirebaseControllerTest, TheHubIsReadyOnceItsAnalyticsServiceReportsAvailable) {
    RecordingAnalytics analytics(RecordingAnalytics::Completion::OnThread);
    ReadinessListener listener;
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    EXPECT_FALSE(hub->firebaseInitialized);

    hub->InitializeFirebase();
    // Once the service's thread is joined its answer has fully arrived, so the checks below do not
    // depend on timing.
    analytics.Join();
    EXPECT_TRUE(hub->firebaseInitialized) << "set on the service's thread";
    EXPECT_EQ(listener.raised, 0) << "the notice waits for the main loop";
    engine.Step(0.016);
    EXPECT_EQ(listener.raised, 1);
    EXPECT_EQ(listener.thread, std::this_thread::get_id()) << "raised on the main loop";
    EXPECT_TRUE(listener.initializedWhenRaised) << "the flag is set before listeners run";
    EXPECT_TRUE(hub->firebaseInitialized);
    EXPECT_EQ(hub->dependencyStatus.load(), AnalyticsDependencyStatus::Available);

    hub->InitializeFirebase();
    analytics.Join();
    engine.Step(0.016);
    EXPECT_EQ(analytics.Checks(), 1) << "an initialised hub does not ask again";
    EXPECT_EQ(listener.raised, 1);
}

TEST_F(FirebaseControllerTest, AnUnavailableServiceGivesNoNoticeAndIsNotedAtTheNextAsk) {
    for (const AnalyticsDependencyStatus answer :
         {AnalyticsDependencyStatus::UnavailableDisabled,
          AnalyticsDependencyStatus::UnavailableMissing,
          AnalyticsDependencyStatus::UnavailableUpdateRequired,
          AnalyticsDependencyStatus::UnavailableOther}) {
        const std::string name(platform::AnalyticsDependencyStatusName(answer));
        SCOPED_TRACE(name);
        platform::RecordingCrashLog crashLog;
        // The answer comes inside the `InitializeFirebase` call, so the checks can follow it
        // without a join.
        RecordingAnalytics analytics(RecordingAnalytics::Completion::Synchronous, answer);
        ReadinessListener listener;
        GameObject* holder = GameObject::Create("RemoteConfig");
        auto* hub = holder->AddComponent<FirebaseController>();

        hub->InitializeFirebase();
        EXPECT_EQ(listener.raised, 0);
        EXPECT_FALSE(hub->firebaseInitialized);
        EXPECT_EQ(hub->dependencyStatus.load(), answer);
        // The refusal itself is not logged; the line appears only when the hub asks again.
        EXPECT_TRUE(crashLog.Lines().empty());

        // The next occasion asks again and leaves the earlier answer in the crash log.
        analytics.SetAnswer(AnalyticsDependencyStatus::Available);
        hub->InitializeFirebase();
        engine.Step(0.016);
        EXPECT_EQ(analytics.Checks(), 2);
        // The line carries the name of the first, refused status, not of the answer that the
        // second check brought.
        ASSERT_EQ(crashLog.Lines().size(), 1u);
        EXPECT_NE(crashLog.Lines()[0].find(name), std::string::npos) << crashLog.Lines()[0];
        EXPECT_EQ(listener.raised, 1);
        EXPECT_TRUE(hub->firebaseInitialized);
        // Frees the slot, so that the hub of the next round becomes the existing one.
        engine::Object::Destroy(holder);
    }
}

// Keeps the start-up continuation until the test answers it.
class HeldAnalytics : public platform::AnalyticsService {
  public:
    // Moves the continuation into the list, so it stays callable after this call returns and even
    // after the hub is gone.
    void CheckDependenciesAsync(DependencyContinuation continuation) override {
        held.push_back(std::move(continuation));
    }
    void LogEvent(std::string_view, std::span<const platform::AnalyticsParameter>) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetCurrentScreen(std::string_view) override {}
    std::vector<DependencyContinuation> held;
};

TEST_F(FirebaseControllerTest, OneCheckAtATimeAndALateAnswerOutlivesTheHub) {
    // The answer comes on the service's own thread, after the hub is gone or after it was
    // handed to the main loop but before that loop ran: either way no listener runs, on any
    // thread, and the answer lands in memory the hub no longer owns without harm.
    struct Case {
        const char* name;
        bool answerBeforeTheHubGoes;
    };
    // The rows differ in where the answer falls. In the first it comes after the hub is destroyed
    // and the engine has stepped; in the second it comes while the hub lives, but its notice is
    // still waiting when the hub goes.
    for (const Case& c : {Case{"answered after the hub went", false},
                          Case{"answered, then the hub went before the next frame", true}}) {
        SCOPED_TRACE(c.name);
        HeldAnalytics analytics;
        ReadinessListener listener;
        GameObject* holder = GameObject::Create("RemoteConfig");
        auto* hub = holder->AddComponent<FirebaseController>();
        hub->InitializeFirebase();
        // The first check is still unanswered, so this call must not start another.
        hub->InitializeFirebase();
        ASSERT_EQ(analytics.held.size(), 1u) << "a check in flight answers for both calls";

        // Runs the answer on another thread but joins it at once, which gives a foreign thread and
        // a fixed order together.
        const auto answer = [&] {
            std::thread service([&] { analytics.held[0](AnalyticsDependencyStatus::Available); });
            service.join();
        };
        if (c.answerBeforeTheHubGoes)
            answer();
        engine::Object::Destroy(holder);
        engine.Step(0.0);  // the hub's memory is released; a handed-over answer runs here
        if (!c.answerBeforeTheHubGoes)
            answer();
        // A few more frames, so that a notice posted late would have run before the count is
        // checked.
        for (int frame = 0; frame < 3; ++frame)
            engine.Step(0.016);
        EXPECT_EQ(listener.raised, 0) << "no notice for a hub that is gone";
    }
}

TEST_F(FirebaseControllerTest, WithoutAnAnalyticsServiceNothingIsAskedOrReported) {
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    ReadinessListener listener;
    hub->InitializeFirebase();
    EXPECT_EQ(listener.raised, 0);
    // The hub has its analytics helper even when no service is up, so callers can use it at any
    // time; without a service the write is dropped.
    ASSERT_TRUE(hub->analytics);
    hub->analytics->SetUserProperty(UserProperty::Video_Watcher, "1");

    // A service that comes up later is asked at the next call.
    RecordingAnalytics analytics;
    hub->InitializeFirebase();
    engine.Step(0.016);
    EXPECT_EQ(listener.raised, 1);
    EXPECT_TRUE(analytics.PropertyWrites().empty()) << "nothing was queued before";
}

// Sends the same kinds of calls in three phases: before any check, after a refused check and after
// an accepted one. Only the calls of the last phase may reach the service.
TEST_F(FirebaseControllerTest, UserPropertiesAndSpendsAreSentOnlyOnceTheHubIsInitialised) {
    RecordingAnalytics analytics(RecordingAnalytics::Completion::Synchronous,
                                 AnalyticsDependencyStatus::UnavailableOther);
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    hub->analytics->SetUserProperty(UserProperty::Video_Watcher, "1");
    hub->analytics->LogVirtualCurrencySpent(VirtualCurrency::Coin, "hint_shop", 50);
    hub->InitializeFirebase();
    // Having asked is not enough: after a refusal the property is still dropped.
    hub->analytics->SetUserProperty(UserProperty::Video_Watcher, "2");
    EXPECT_TRUE(analytics.PropertyWrites().empty());
    EXPECT_TRUE(analytics.Events().empty());

    analytics.SetAnswer(AnalyticsDependencyStatus::Available);
    // No engine step is needed before the writes below: they depend on the flag, which the answer
    // sets at once, and not on the notice.
    hub->InitializeFirebase();
    const std::vector<std::pair<UserProperty, const char*>> properties = {
        {UserProperty::Video_Watcher, "Video_Watcher"},
        {UserProperty::Adwatcher_AVG, "Adwatcher_AVG"},
        {UserProperty::Levelcomplete, "Levelcomplete"},
        {UserProperty::Reward_Video_Watcher, "Reward_Video_Watcher"},
        {UserProperty::Rescue_Video_Watcher, "Rescue_Video_Watcher"},
        {UserProperty::Skip_Video_Watcher, "Skip_Video_Watcher"},
        {UserProperty::Banner_Ad_Clicker, "Banner_Ad_Clicker"},
        {UserProperty::Interstitial_Ad_Clicker, "Interstitial_Ad_Clicker"},
        {UserProperty::Ads_UserType, "Ads_UserType"},
        {UserProperty::GDPR_UserType, "GDPR_UserType"},
    };
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [property, name] : properties) {
        // The value is the property's own number, so each write differs and a mix-up of two names
        // would show.
        const std::string value = std::to_string(static_cast<int>(property));
        hub->analytics->SetUserProperty(property, value);
        expected.emplace_back(name, value);
    }
    // A number that belongs to none of the properties above. It gets no entry in `expected`, so a
    // write for it would fail the comparison.
    hub->analytics->SetUserProperty(static_cast<UserProperty>(10), "dropped");
    // Compares the whole list, which also shows that the early values "1" and "2" were not kept
    // back and sent later.
    EXPECT_EQ(analytics.PropertyWrites(), expected);

    hub->analytics->LogVirtualCurrencySpent(VirtualCurrency::Coin, "hint_shop", 50);
    // An empty item and a negative amount pass through unchanged; the hub does not judge them.
    hub->analytics->LogVirtualCurrencySpent(VirtualCurrency::Ticket, "", -1);
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), 2u);
    struct Spend {
        const char* currency;
        const char* item;
        std::int64_t value;
    };
    const std::vector<Spend> spends = {{"Coin", "hint_shop", 50}, {"Ticket", "", -1}};
    for (std::size_t i = 0; i < spends.size(); ++i) {
        SCOPED_TRACE(spends[i].currency);
        EXPECT_EQ(events[i].name, "spend_virtual_currency");
        ASSERT_EQ(events[i].parameters.size(), 3u);
        // `std::get` throws when the parameter holds another type, so these lines check the type
        // as well: text for the two names and a 64-bit integer for the value.
        EXPECT_EQ(std::get<std::string>(events[i].Parameter("virtual_currency_name")->value),
                  spends[i].currency);
        EXPECT_EQ(std::get<std::string>(events[i].Parameter("item_name")->value), spends[i].item);
        EXPECT_EQ(std::get<std::int64_t>(events[i].Parameter("value")->value), spends[i].value);
    }
}

// Store and hub sit on the same object, and either may be added first. That works because the hub
// is looked at only after its first frame, when both components are there.
TEST_F(FirebaseControllerTest, TheHubTakesTheRemoteSettingsStoreOfItsHolder) {
    struct Case {
        const char* name;
        bool storeFirst;
    };
    for (const Case& c :
         {Case{"store added first", true}, Case{"store added after the hub", false}}) {
        SCOPED_TRACE(c.name);
        GameObject* holder = GameObject::Create("RemoteConfig");
        RemoteConfig* store = c.storeFirst ? holder->AddComponent<RemoteConfig>() : nullptr;
        holder->AddComponent<FirebaseController>();
        if (!c.storeFirst)
            store = holder->AddComponent<RemoteConfig>();
        engine.Step(0.016);  // the hub's first frame
        EXPECT_EQ(FirebaseController::remoteConfig().Get(), store);
        engine::Object::Destroy(holder);
        EXPECT_FALSE(FirebaseController::remoteConfig()) << "gone with its holder";
        // Lets the engine finish with the destroyed holder before the next round creates another
        // of the same name.
        engine.Step(0.016);
    }
}

// Runs the whole chain: start-up check, readiness notice, fetch, and values in the store. Each
// join and step below completes one link, so their order cannot be changed.
TEST_F(FirebaseControllerTest, ReadinessStartsAFetchWhoseValuesReachTheStore) {
    RecordingAnalytics analytics(RecordingAnalytics::Completion::OnThread);
    platform::RecordingRemoteSettings remote(
        platform::RecordingRemoteSettings::Completion::OnThread);
    // The reply must be scripted before readiness, since the fetch starts on its own from the
    // notice.
    remote.Script(platform::RecordingRemoteSettings::Success({{"noofchapter_episode", "55"}}));
    int remoteReady = 0;
    const auto readySubscription =
        FirebaseController::OnFirebaseRemoteConfigServiceReady.Subscribe([&] { ++remoteReady; });

    GameObject* holder = GameObject::Create("RemoteConfig");
    auto* store = holder->AddComponent<RemoteConfig>();
    auto* hub = holder->AddComponent<FirebaseController>();
    // The hub's first frame, in which it takes up the store beside it; the fetched values need
    // that store later.
    engine.Step(0.016);
    hub->InitializeFirebase();
    analytics.Join();    // the start-up check, which hands the readiness to the main loop
    engine.Step(0.016);  // the readiness notice, which asks for the fetch
    remote.Join();       // the fetch and its continuation, which post to the main loop
    for (int frame = 0; frame < 3; ++frame)
        engine.Step(0.016);

    // A list with one entry means exactly one fetch, which accepts cached values up to two hours
    // old.
    EXPECT_EQ(remote.CacheAges(), (std::vector<std::chrono::seconds>{std::chrono::hours(2)}));
    EXPECT_EQ(remoteReady, 1);
    EXPECT_TRUE(store->isServiceReady);
    // The service delivers the text "55" and the store holds the number 55, so this covers the
    // conversion too.
    EXPECT_EQ(store->noofchapter_episode, 55);
}

}  // namespace
