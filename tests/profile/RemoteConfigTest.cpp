/*
 * Drives the remote settings controller through whole launches against a scripted settings service
 * and checks which values its fields, their stored copies and the change notice show at each
 * moment. A test launches the controller on a holder object, scripts a fetch, and steps the engine
 * by hand: one frame takes the fetched keys over on the main loop, the next applies them to the
 * fields and the settings store. Relaunching destroys the holder but keeps the store, so what a
 * later launch restores can be told from what a fetch brought. The fixture shares one engine, one
 * service and one notice count within a test, so tests that loop over cases clean up after each
 * one.
 */
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsAttemptCounter.h"
#include "ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Numbers.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "profile/RemoteConfig.h"
#include "services/FirebaseController.h"
#include "support/AdsAttemptCounterReset.h"
#include "support/RecordingRemoteSettings.h"

using namespace spotdiff;

using engine::GameObject;
using platform::RecordingRemoteSettings;
using Values = std::map<std::string, std::string, std::less<>>;

namespace {

// The comma goes in only once the output holds something, so {1,1,0} gives "1,1,0" and an empty
// list gives "". This is the same form the remote texts use, so the tables can compare lists as
// plain text.
std::string Join(const std::vector<int32_t>& list) {
    std::string out;
    for (int32_t value : list)
        out += (out.empty() ? "" : ",") + engine::FormatInt(value);
    return out;
}

// The same joining for decimal lists. The element type of the field picks the overload, so the
// readers in the case table are written alike for both kinds.
std::string Join(const std::vector<float>& list) {
    std::string out;
    for (float value : list)
        out += (out.empty() ? "" : ",") + engine::FormatFloat(value);
    return out;
}

// Members are built in declaration order and destroyed in reverse: the world needs the engine to
// exist first, and the subscription, declared last, goes before the counter that its callback
// raises.
class RemoteConfigTest : public ::testing::Test {
  protected:
    RemoteConfigTest() {
        received_ = RemoteConfig::FirebaseServerDataReceived.Subscribe([this] { ++notices_; });
    }
    // The attempt count is read through static calls and so outlives the fixture. Without the
    // reset, a count of 6 set by one test would still be there when the next one starts.
    ~RemoteConfigTest() override { ResetAdsAttemptCounter(); }

    // The controller on the hub's holder, as in the main scene.
    RemoteConfig* Launch() {
        // The hub is added before the controller, so it is already on the holder when the
        // controller comes up. On an active holder that happens inside AddComponent, which is why
        // tests can read some restored values before the first frame.
        holder_ = GameObject::Create("RemoteConfig");
        holder_->AddComponent<FirebaseController>();
        return holder_->AddComponent<RemoteConfig>();
    }
    // A later launch: this run's controller goes, the settings store stays.
    RemoteConfig* Relaunch() {
        // The frame between lets the old controller go before the new one is made. The first
        // controller keeps the instance, so a new one made beside it would not become the
        // instance.
        engine::Object::Destroy(holder_);
        Frame();
        return Launch();
    }
    void Frame() { engine_.Step(1.0 / 60.0); }
    // A successful fetch of `values`, applied: the hand-over frame and the apply frame.
    void FetchAndApply(RemoteConfig* config, Values values) {
        // The script must be in place before the fetch is asked for. An empty map is still a
        // successful fetch: every key is then missing and takes its fetch default.
        service_.Script(RecordingRemoteSettings::Success(std::move(values)));
        config->FetchDataAsync();
        Frame();
        Frame();
    }
    engine::SettingsStore& Settings() { return engine_.Settings(); }

    engine::Engine engine_;
    engine::ObjectWorld world_{engine_};
    RecordingRemoteSettings service_;
    // Holds the holder of the latest launch only. A test that launches again has to destroy the
    // previous one first, or it loses the pointer to it.
    GameObject* holder_ = nullptr;
    // Counts finished applies, since the notice is raised at the end of one. An apply that is cut
    // short leaves it unchanged.
    int notices_ = 0;
    engine::Subscription received_;
};

// --- Literal values. ---

TEST_F(RemoteConfigTest, LiteralValuesBeforeAndAfterAFetchWithoutTheKeyAndAtTheNextLaunch) {
    // When a value saved by the last run is back: as the controller comes up, after the first
    // frame, or not at all, in which case the built-in value stands again.
    enum class Restored { AtOnce, FirstFrame, No };
    struct Case {
        const char* key;
        std::function<std::string(const RemoteConfig&)> read;
        std::string builtIn;
        std::string afterFetch;
        Restored restored;
    };
    // Each row holds the value before any fetch and the value after a fetch that lacks the key.
    // The two often differ: multiplayer_opponentWaitTime starts at 17 and drops to 7 once a fetch
    // without it is applied.
    const std::vector<Case> cases{
        {"multiplayer_opponentWaitTime",
         [](const RemoteConfig& c) { return engine::FormatFloat(c.multiplayer_opponentWaitTime); },
         "17", "7", Restored::FirstFrame},
        {"noofchapter_episode",
         [](const RemoteConfig& c) { return engine::FormatInt(c.noofchapter_episode); }, "200",
         "40", Restored::FirstFrame},
        {"easy_to_hard_load_level_range",
         [](const RemoteConfig& c) { return engine::FormatInt(c.easy_to_hard_load_level_range); },
         "10", "5", Restored::FirstFrame},
        {"time_to_show_help_on_difference",
         [](const RemoteConfig& c) { return engine::FormatInt(c.time_to_show_help_on_difference); },
         "12", "15", Restored::FirstFrame},
        {"Multiplayer_SpeedModeAI_MinTime",
         [](const RemoteConfig& c) {
             return engine::FormatFloat(c.Multiplayer_SpeedModeAI_MinTime);
         },
         "4", "7", Restored::FirstFrame},
        {"Multiplayer_SpeedModeAI_MaxTime",
         [](const RemoteConfig& c) {
             return engine::FormatFloat(c.Multiplayer_SpeedModeAI_MaxTime);
         },
         "17", "20", Restored::FirstFrame},
        {"MultiPlayer_AI_Emoji_Display",
         [](const RemoteConfig& c) { return Join(c.MultiPlayer_AI_Emoji_Display_List); },
         "1,1,0,1,1,1,0,1,1,1", "1,1,0,1,0,1,0,1,1,1", Restored::FirstFrame},
        {"MultiPlayer_firstMode_SecondMode_New",
         [](const RemoteConfig& c) { return Join(c.MultiPlayer_firstMode_SecondMode_New_List); },
         "2,1,1,1,1,2,2,1,2,1", "1,2,1,2,1,2,1,2,1,2", Restored::FirstFrame},
        {"ask_AI_rematch_timeRang",
         [](const RemoteConfig& c) { return Join(c.ask_AI_rematch_timeRang_List); }, "5,10", "2,4",
         Restored::FirstFrame},
        {"Multiplayer_SpeedModeAI_Slow",
         [](const RemoteConfig& c) { return Join(c.Multiplayer_SpeedModeAI_Slow_List); }, "12,30",
         "15,30", Restored::FirstFrame},
        {"Multiplayer_NoOfRound",
         [](const RemoteConfig& c) { return engine::FormatInt(c.Multiplayer_NoOfRound); }, "3", "3",
         Restored::FirstFrame},
        {"auto_delete_chapter_cap",
         [](const RemoteConfig& c) { return engine::FormatInt(c.auto_delete_chapter_cap); }, "5",
         "10", Restored::AtOnce},
        {"app_lauch_rateus_freq", [](const RemoteConfig& c) { return c.app_lauch_rateus_freq; },
         "3,5", "3,8", Restored::No},
    };
    // The predicate says, for each row, whether the after-fetch value is due at this moment;
    // otherwise the built-in value is expected. One table thus serves all four moments.
    auto expectAll = [&](const RemoteConfig& config, const char* moment,
                         std::function<bool(const Case&)> changed) {
        for (const Case& c : cases) {
            EXPECT_EQ(c.read(config), changed(c) ? c.afterFetch : c.builtIn)
                << moment << ": " << c.key;
        }
    };

    RemoteConfig* config = Launch();
    Frame();
    expectAll(*config, "fresh install", [](const Case&) { return false; });
    FetchAndApply(config, {});
    expectAll(*config, "after the fetch", [](const Case&) { return true; });

    config = Relaunch();
    // No frame has run for the new controller yet, so auto_delete_chapter_cap already reads 10
    // while multiplayer_opponentWaitTime is still at its built-in 17.
    expectAll(*config, "next launch, coming up",
              [](const Case& c) { return c.restored == Restored::AtOnce; });
    Frame();
    // After the first frame the other stored copies are back too. app_lauch_rateus_freq remains
    // the exception: the fetch had made it "3,8", yet it reads "3,5" again.
    expectAll(*config, "next launch, first frame",
              [](const Case& c) { return c.restored != Restored::No; });
}

// --- Threads and the hand-over. ---

TEST_F(RemoteConfigTest, AFetchCompletesOnTheServiceThreadAndAppliesOneFrameLaterOnTheMainLoop) {
    RemoteConfig* config = Launch();
    Frame();
    int hubReady = 0;
    std::thread::id hubReadyThread;
    // The callback also records its thread, because the point is not just that the hub's notice
    // comes but that it comes on the main loop although the fetch ended on another thread.
    auto ready = FirebaseController::OnFirebaseRemoteConfigServiceReady.Subscribe([&] {
        ++hubReady;
        hubReadyThread = std::this_thread::get_id();
    });
    service_.SetCompletion(RecordingRemoteSettings::Completion::OnThread);
    service_.Script(RecordingRemoteSettings::Success({{"Multiplayer_NoOfRound", "5"}}));

    std::shared_future<void> task = config->FetchDataAsync();
    // Waiting on an invalid shared future is undefined, hence the hard check first. After the wait
    // the service thread has done its part, so the counts below can be read without racing it.
    ASSERT_TRUE(task.valid());
    task.wait();
    ASSERT_EQ(service_.ContinuationThreads().size(), 1u);
    EXPECT_NE(service_.ContinuationThreads()[0], std::this_thread::get_id());
    EXPECT_EQ(service_.CacheAges(), std::vector<std::chrono::seconds>{std::chrono::hours(2)});
    // Nothing is touched off the main loop: no activation, no keys, no flag.
    EXPECT_EQ(service_.Activations(), 0);
    EXPECT_FALSE(config->isServiceReady);
    EXPECT_TRUE(config->remoteConfigKeys.empty());
    // The one queued entry is the hand-over. It stays queued until a frame runs, which is what
    // keeps the fields and the store on a single thread.
    EXPECT_EQ(engine_.Loop().Pending(), 1u);

    Frame();  // the hand-over: activated, keys taken, apply routine started
    EXPECT_EQ(service_.Activations(), 1);
    EXPECT_TRUE(config->isServiceReady);
    EXPECT_EQ(config->remoteConfigKeys, std::vector<std::string>{"Multiplayer_NoOfRound"});
    EXPECT_EQ(hubReady, 1);
    EXPECT_EQ(hubReadyThread, std::this_thread::get_id());
    EXPECT_EQ(config->Multiplayer_NoOfRound, 3) << "values apply one frame after the hand-over";
    EXPECT_EQ(notices_, 0);

    // The second frame runs the apply step: the field, its stored copy and the notice change
    // together, from the built-in 3 to the fetched 5.
    Frame();
    EXPECT_EQ(config->Multiplayer_NoOfRound, 5);
    EXPECT_EQ(Settings().GetInt("Multiplayer_NoOfRound_pp", 0), 5);
    EXPECT_EQ(notices_, 1);
}

// The controller subscribes to the hub by itself, so no test code calls FetchDataAsync here; the
// recorded cache age of two hours is the proof that the fetch was asked for.
TEST_F(RemoteConfigTest, TheHubsReadinessNoticeOnTheServiceThreadAsksForAFetch) {
    RemoteConfig* config = Launch();
    Frame();
    service_.SetCompletion(RecordingRemoteSettings::Completion::OnThread);
    service_.Script(RecordingRemoteSettings::Success({{"multiplayer_opponentWaitTime", "12.5"}}));

    // Two joins are needed: this one ends the thread that raises the notice, the next ends the
    // service's own completion thread. Stepping frames before both could run ahead of the
    // hand-over and leave the value at 17.
    std::thread([] { FirebaseController::OnFirebaseInitializedEvent.Raise(); }).join();
    service_.Join();
    EXPECT_EQ(service_.CacheAges(), std::vector<std::chrono::seconds>{std::chrono::hours(2)});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(config->multiplayer_opponentWaitTime, 12.5f);

    // A controller that is gone no longer listens.
    engine::Object::Destroy(holder_);
    Frame();
    std::thread([] { FirebaseController::OnFirebaseInitializedEvent.Raise(); }).join();
    service_.Join();
    // The list still holds the entry from the first notice, so a size of one means that the second
    // notice led to no new fetch.
    EXPECT_EQ(service_.CacheAges().size(), 1u);
}

TEST_F(RemoteConfigTest, AFailedPendingOrRefusedFetchChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(RecordingRemoteSettings&)> script;
        bool futureValid;
    };
    // A failed or pending fetch still gives the caller a future to hold. When asking itself
    // throws, the exception stays inside the controller and the future comes back invalid, so
    // callers must test it before waiting.
    const std::vector<Case> cases{
        {"failure",
         [](RecordingRemoteSettings& s) { s.Script(RecordingRemoteSettings::Failure("offline")); },
         true},
        {"pending",
         [](RecordingRemoteSettings& s) { s.Script(RecordingRemoteSettings::Pending()); }, true},
        {"asking throws", [](RecordingRemoteSettings& s) { s.SetThrowOnFetch(true); }, false},
    };
    for (const Case& c : cases) {
        // Each case has a service of its own, made before the launch, and the script goes to this
        // one rather than to the fixture's. Its activation count therefore starts at zero for each
        // case.
        RecordingRemoteSettings service;
        RemoteConfig* config = Launch();
        Frame();
        c.script(service);
        EXPECT_EQ(config->FetchDataAsync().valid(), c.futureValid) << c.name;
        EXPECT_EQ(engine_.Loop().Pending(), 0u) << c.name;
        Frame();
        Frame();
        EXPECT_FALSE(config->isServiceReady) << c.name;
        EXPECT_EQ(service.Activations(), 0) << c.name;
        EXPECT_FLOAT_EQ(config->multiplayer_opponentWaitTime, 17.0f) << c.name;
        // The store is checked as well as the field, because a default written there would come
        // back at the next launch as if it had been fetched. The duel switch is included since a
        // successful apply writes it even when the key is missing.
        EXPECT_FALSE(Settings().HasKey("multiplayer_opponentWaitTime_pp")) << c.name;
        EXPECT_FALSE(Settings().HasKey("is_multiplayer_enabled")) << c.name;
        EXPECT_EQ(notices_, 0) << c.name;
        engine::Object::Destroy(holder_);
        Frame();
    }
}

TEST_F(RemoteConfigTest, ASecondFetchAppliesAndStoresAgainAndRaisesTheNoticeAgain) {
    RemoteConfig* config = Launch();
    Frame();
    FetchAndApply(config, {{"Multiplayer_NoOfRound", "5"},
                           {"MultiPlayer_firstMode_SecondMode_New", "1, 2 ,2"}});
    EXPECT_EQ(config->Multiplayer_NoOfRound, 5);
    EXPECT_EQ(config->MultiPlayer_firstMode_SecondMode_New_List, (std::vector<int32_t>{1, 2, 2}))
        << "blanks around the elements are accepted";
    EXPECT_EQ(notices_, 1);

    // The second fetch leaves out the mode list, and the result is the fetch default of ten
    // entries, not the 1, 2, 2 from the first fetch. Fetched values do not carry over from one
    // apply to the next.
    FetchAndApply(config, {{"Multiplayer_NoOfRound", "4"}});
    EXPECT_EQ(config->Multiplayer_NoOfRound, 4);
    EXPECT_EQ(Settings().GetInt("Multiplayer_NoOfRound_pp", 0), 4);
    EXPECT_EQ(config->MultiPlayer_firstMode_SecondMode_New_List,
              (std::vector<int32_t>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}))
        << "a key the second fetch lacks takes its fetch default";
    EXPECT_EQ(notices_, 2);
}

// --- Values that do not read. ---

TEST_F(RemoteConfigTest, AnUnreadableListKeepsItsValueStopsThisApplyAndNeverBreaksALaterLaunch) {
    RemoteConfig* config = Launch();
    Frame();
    // The first fetch is fully readable and gives the three lists known values, both in the fields
    // and in the store. Whatever the cut apply leaves alone can then be recognised below.
    FetchAndApply(config, {{"multiplayer_Rank_Value_For_League", "0,1"},
                           {"MultiPlayer_AI_Emoji_Display", "0,0,1"},
                           {"JoinAIPlayerRatio", "0,1"}});
    ASSERT_EQ(notices_, 1);

    // In the apply order: the league thresholds, the emoji list (unreadable), the AI ratio, ...,
    // the round count.
    FetchAndApply(config, {{"multiplayer_Rank_Value_For_League", "0,3"},
                           {"MultiPlayer_AI_Emoji_Display", "1,,0"},
                           {"JoinAIPlayerRatio", "1,1"},
                           {"Multiplayer_NoOfRound", "5"}});
    // The apply follows the controller's own key order, not the sorted order of the fetched map.
    // By name, JoinAIPlayerRatio would come before the emoji list and would have become 1,1; here
    // it lies behind the unreadable list and keeps 0,1.
    EXPECT_EQ(config->multiplayer_Rank_Value_For_LeagueList, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(Settings().GetString("multiplayer_Rank_Value_For_League_pp"), "0,3");
    EXPECT_EQ(config->MultiPlayer_AI_Emoji_Display, "0,0,1");
    EXPECT_EQ(config->MultiPlayer_AI_Emoji_Display_List, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(Settings().GetString("MultiPlayer_AI_Emoji_Display_pp"), "0,0,1")
        << "the unreadable text never reaches the stored copy";
    EXPECT_EQ(config->JoinAIPlayerRatioList, (std::vector<int32_t>{0, 1})) << "after the cut";
    EXPECT_EQ(config->Multiplayer_NoOfRound, 3) << "after the cut";
    EXPECT_EQ(notices_, 1) << "a cut apply raises no notice";

    // The relaunch reads the store as the two applies left it. Since "1,,0" was kept out, the
    // restore runs to its end and even noofchapter_episode, stored as 40 by the first fetch, comes
    // back.
    config = Relaunch();
    Frame();
    EXPECT_EQ(config->MultiPlayer_AI_Emoji_Display_List, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(config->JoinAIPlayerRatioList, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(config->noofchapter_episode, 40) << "the last restore still runs";
}

// Numbers and lists fail differently: a bad list ends the apply, while a bad number is skipped and
// the apply goes on to its end, so both fetches raise the notice.
TEST_F(RemoteConfigTest, AnUnreadableNumberKeepsItsValueAndTheLaterKeysStillApply) {
    struct Case {
        const char* key;
        const char* text;
        RemoteValue expected;  // after a first fetch of 5 (integers) or 9 (decimals)
    };
    // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits; it is refused and the 5
    // stays. 1e39 is beyond the float range and "1,5" uses a comma, so both leave 9. A plain 0 is
    // a real value, not a missing one, and for "-0" the comparison takes either sign of zero.
    const std::vector<Case> cases{
        {"Multiplayer_NoOfRound", "three", int32_t{5}},
        {"Multiplayer_NoOfRound", "2.5", int32_t{5}},
        {"Multiplayer_NoOfRound", "4294967297", int32_t{5}},
        {"Multiplayer_NoOfRound", "", int32_t{5}},
        {"Multiplayer_NoOfRound", " +4 ", int32_t{4}},
        {"Multiplayer_NoOfRound", "0", int32_t{0}},
        {"multiplayer_opponentWaitTime", "soon", 9.0f},
        {"multiplayer_opponentWaitTime", "1,5", 9.0f},
        {"multiplayer_opponentWaitTime", "1e39", 9.0f},
        {"multiplayer_opponentWaitTime", "2.5", 2.5f},
        {"multiplayer_opponentWaitTime", "-0", 0.0f},
    };
    for (const Case& c : cases) {
        const RemoteKey* row = RemoteConfig::FindKey(c.key);
        ASSERT_NE(row, nullptr);
        // The type held by the expected value decides both the first fetched text, 5 or 9, and
        // which pointer is taken from the field reference. A row whose type does not match its
        // field would make std::get throw.
        const bool integer = std::holds_alternative<int32_t>(c.expected);
        RemoteConfig* config = Launch();
        Frame();
        FetchAndApply(config, {{c.key, integer ? "5" : "9"}});
        // RematchTimeIsUp_Time is the witness for the rest of the apply: it reaches 12 only if the
        // tested key did not stop it.
        FetchAndApply(config, {{c.key, c.text}, {"RematchTimeIsUp_Time", "12"}});

        const RemoteFieldRef ref = row->field(*config);
        if (integer) {
            EXPECT_EQ(*std::get<int32_t*>(ref.value), std::get<int32_t>(c.expected)) << c.text;
            // The fallback of -1 is expected by no row, so a copy that was not written shows up as
            // a failure.
            EXPECT_EQ(Settings().GetInt(row->storedCopy, -1), std::get<int32_t>(c.expected))
                << c.text;
        } else {
            EXPECT_FLOAT_EQ(*std::get<float*>(ref.value), std::get<float>(c.expected)) << c.text;
            EXPECT_FLOAT_EQ(Settings().GetFloat(row->storedCopy, -1), std::get<float>(c.expected))
                << c.text;
        }
        EXPECT_FLOAT_EQ(config->RematchTimeIsUp_Time, 12.0f) << c.text;
        EXPECT_EQ(notices_, 2) << c.text;
        engine::Object::Destroy(holder_);
        Frame();
        // Stored copies and the notice count would otherwise carry into the next case, whose
        // launch would restore this case's values and whose count would not end at 2.
        Settings().DeleteAll();
        notices_ = 0;
    }
}

// The first-frame restore runs in a fixed order and ends at the first list it cannot read. The
// league list before it is restored as 0,4, while the round count and the chapter count after it
// stay at 3 and 200 despite their stored 5 and 40.
TEST_F(RemoteConfigTest, AnUnreadableStoredListStopsTheRestOfThatFirstFrameRestore) {
    // A copy written before the apply step kept unreadable texts out of the store.
    Settings().SetString("multiplayer_Rank_Value_For_League_pp", "0,4");
    Settings().SetString("JoinAIPlayerRatio_pp", "1,,2");
    Settings().SetInt("Multiplayer_NoOfRound_pp", 5);
    Settings().SetInt("noofchapter_episode_pp", 40);
    Settings().SetInt("Multiplayer_Unlocked_pp", 1);

    RemoteConfig* config = Launch();
    // This value comes back while the controller comes up, ahead of the first-frame restore, so
    // the bad list cannot hold it back.
    EXPECT_EQ(config->Multiplayer_Unlocked, 1);
    Frame();
    EXPECT_EQ(config->multiplayer_Rank_Value_For_LeagueList, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(config->JoinAIPlayerRatio, "1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(config->Multiplayer_NoOfRound, 3);
    EXPECT_EQ(config->noofchapter_episode, 200);
}

TEST_F(RemoteConfigTest, ListTextsParseInEnUsRulesAndFailOnAnyBadElement) {
    struct Case {
        const char* text;
        std::optional<std::vector<int32_t>> ints;
        std::optional<std::vector<float>> floats;
    };
    using I = std::vector<int32_t>;
    using F = std::vector<float>;
    // One bad element fails the whole text, and a doubled or trailing comma counts as an empty
    // element. An empty text gives no list rather than an empty one. 2147483648 is one above the
    // int32_t maximum, so it fails as an integer but reads as a decimal, being exactly 2^31.
    const std::vector<Case> cases{
        {"1,2,3", I{1, 2, 3}, F{1, 2, 3}},
        {"1, 2 ,\t3 ", I{1, 2, 3}, F{1, 2, 3}},
        {"+1,-2", I{1, -2}, F{1, -2}},
        {"7", I{7}, F{7}},
        {"1.5,-2e1", std::nullopt, F{1.5f, -20.0f}},
        {"1,,2", std::nullopt, std::nullopt},
        {"1,2,", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {"0x1F", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, F{2147483648.0f}},
        {"1 2", std::nullopt, std::nullopt},
        {"NaN", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteConfig::ParseIntList(c.text), c.ints) << "\"" << c.text << "\"";
        EXPECT_EQ(RemoteConfig::ParseFloatList(c.text), c.floats) << "\"" << c.text << "\"";
    }
}

// --- Keys with steps of their own. ---

TEST_F(RemoteConfigTest, AnEmptyIgnoredLevelListKeepsTheListForTheRunAndIsEmptyAtTheNextLaunch) {
    RemoteConfig* config = Launch();
    Frame();
    FetchAndApply(config, {{"ignoreLevelForMultiplayer", "5, 9"}});
    EXPECT_EQ(config->ignoreLevelForMultiplayer_List, (std::vector<int32_t>{5, 9}));

    // The empty text reaches the field and the store, but the parsed list keeps 5 and 9 until the
    // run ends. The "?" fallback tells a stored empty text from a copy that was never written.
    FetchAndApply(config, {{"ignoreLevelForMultiplayer", ""}});
    EXPECT_EQ(config->ignoreLevelForMultiplayer, "");
    EXPECT_EQ(config->ignoreLevelForMultiplayer_List, (std::vector<int32_t>{5, 9}));
    EXPECT_EQ(Settings().GetString("ignoreLevelForMultiplayer_pp", "?"), "");
    EXPECT_EQ(notices_, 2) << "an empty text is no parse failure";

    // The new controller starts without the old list and restores the empty text, so no level is
    // ignored from here on.
    config = Relaunch();
    Frame();
    EXPECT_TRUE(config->ignoreLevelForMultiplayer_List.empty());
    EXPECT_EQ(config->Multiplayer_NoOfRound, 3);
}

TEST_F(RemoteConfigTest, TheDifficultyFollowsTheStoredSettingsNeverTheFetch) {
    struct Case {
        std::optional<int> newUser;   // "NewUserNewLevelDifficulty"
        std::optional<int> valueSet;  // "LevelDifficultyValueSet"
        int expected;
    };
    // The result is the stored value set, unless the new-user flag is 1 or the value is missing or
    // negative; then it is 0. So a flag of 0 with 3 gives 3, a flag of 1 with 3 gives 0, and -2
    // gives 0.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, 0},
        {1, 3, 0},
        {0, 3, 3},
        {std::nullopt, 4, 4},
        {1, std::nullopt, 0},
        {std::nullopt, -2, 0},
    };
    for (const Case& c : cases) {
        const std::string label = "newUser " + std::to_string(c.newUser.value_or(-9)) +
                                  ", valueSet " + std::to_string(c.valueSet.value_or(-9));
        if (c.newUser)
            Settings().SetInt("NewUserNewLevelDifficulty", *c.newUser);
        if (c.valueSet)
            Settings().SetInt("LevelDifficultyValueSet", *c.valueSet);
        // The stored copy of 2 and the fetched 1 match no expected result in the table, so a value
        // leaking in from either would show at once.
        Settings().SetInt("abtest_level_difficulty_pp", 2);

        RemoteConfig* config = Launch();
        EXPECT_EQ(config->abtest_level_difficulty, c.expected) << label << ", coming up";
        Frame();
        EXPECT_EQ(config->abtest_level_difficulty, c.expected) << label << ", first frame";
        FetchAndApply(config, {{"abtest_level_difficulty", "1"}});
        EXPECT_EQ(config->abtest_level_difficulty, c.expected) << label << ", after the apply";
        EXPECT_EQ(Settings().GetInt("abtest_level_difficulty_pp", 0), 1)
            << label << ": the copy keeps the fetched value";

        engine::Object::Destroy(holder_);
        Frame();
        Settings().DeleteAll();
    }
}

// These three texts are stored under their plain key names, and the copies planted here differ
// from the defaults, which shows that the first frame does not read them back.
TEST_F(RemoteConfigTest, TheThreeReaderTextsTakeTheirDefaultsAtTheFirstFrameNotTheirCopies) {
    Settings().SetString("app_lauch_fb_freq", "1,1");
    Settings().SetString("event_popup_freq", "9,9");
    Settings().SetString("event_reward_coin_hint", "1,0");

    RemoteConfig* config = Launch();
    Frame();
    EXPECT_EQ(config->app_lauch_fb_freq, "5,10");
    EXPECT_EQ(config->event_popup_freq, "2,5");
    EXPECT_EQ(config->event_reward_coin_hint, "200,1");

    FetchAndApply(config, {{"event_popup_freq", "3,4"}, {"app_lauch_fb_freq", "7,7"}});
    EXPECT_EQ(config->event_popup_freq, "3,4");
    EXPECT_EQ(Settings().GetString("event_popup_freq"), "3,4");
    // app_lauch_fb_freq is the odd one: the apply ignores the fetched "7,7" and writes the current
    // "5,10" over the stored "1,1".
    EXPECT_EQ(config->app_lauch_fb_freq, "5,10") << "never fetched";
    EXPECT_EQ(Settings().GetString("app_lauch_fb_freq"), "5,10") << "its current value is stored";
    EXPECT_EQ(Settings().GetString("event_reward_coin_hint"), "200,1");
}

TEST_F(RemoteConfigTest, DuelSwitchAttemptCountAndAdPacingGoThroughTheirOwners) {
    Settings().SetInt("ads_frequency_attempt", 4);
    RemoteConfig* config = Launch();
    EXPECT_EQ(config->ads_frequency_attempt, 4);
    EXPECT_EQ(AdsAttemptCounter::attemptCountToShowAd(), 4) << "handed over when coming up";
    Frame();

    // The attempt count goes on to the counter and the duel switch is stored as 0 or 1.
    // ads_frequency does not reach the pacing, which takes its text from
    // after_first_review_ads_frequency in the next fetch.
    FetchAndApply(config, {{"is_multiplayer_enabled", "false"},
                           {"ads_frequency_attempt", "6"},
                           {"ads_frequency", "LevelFail@9"}});
    EXPECT_FALSE(config->is_multiplayer_enabled());
    EXPECT_EQ(Settings().GetInt("is_multiplayer_enabled", -1), 0);
    EXPECT_EQ(AdsAttemptCounter::attemptCountToShowAd(), 6);
    EXPECT_EQ(Settings().GetInt("ads_frequency_attempt", 0), 6);
    AdsManager* pacing = AdsManager::Instance();
    ASSERT_NE(pacing, nullptr);
    EXPECT_EQ(pacing->adFrequency, AdsManager::DefaultAdFrequency)
        << "a fetched ads_frequency alone never changes the pacing";
    EXPECT_TRUE(pacing->isAttemptBased);

    // This fetch leaves out the duel switch, which falls back to on and is stored as 1, undoing
    // the earlier "false". A frequency type of 1 turns attempt-based pacing off.
    FetchAndApply(config, {{"after_first_review_ads_frequency", "LevelFail@3"},
                           {"ads_Type", "1,1,1,1"},
                           {"abtest_interstitial_ads_freqType", "1"}});
    EXPECT_TRUE(config->is_multiplayer_enabled());
    EXPECT_EQ(Settings().GetInt("is_multiplayer_enabled", -1), 1);
    EXPECT_EQ(pacing->adFrequency, "LevelFail@3");
    EXPECT_EQ(pacing->adType, "1,1,1,1");
    EXPECT_FALSE(pacing->isAttemptBased);
}

// The attempt count comes up from the counter's setting, else from 2: a value given to the field
// before the controller came up (its holder was hidden) is not a default.
TEST_F(RemoteConfigTest, TheAttemptCountComesUpFromItsSettingOrTwoNeverFromTheField) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        int expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, 2},
        {"a stored count", 5, 5},
    };
    // Clearing the key first keeps one case's count from reaching the next, since the store lives
    // as long as the fixture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().DeleteKey("ads_frequency_attempt");
        if (c.stored)
            Settings().SetInt("ads_frequency_attempt", *c.stored);
        GameObject* holder = GameObject::Create("HiddenRemoteConfig");
        // The holder must be hidden before the controller is added; on an active one it would come
        // up at once, before the field could be given its 9. The 9 differs from both expected
        // counts, so keeping it would be seen.
        holder->SetActive(false);
        RemoteConfig* config = holder->AddComponent<RemoteConfig>();
        config->ads_frequency_attempt = 9;
        holder->SetActive(true);
        EXPECT_EQ(config->ads_frequency_attempt, c.expected);
        EXPECT_EQ(AdsAttemptCounter::attemptCountToShowAd(), c.expected);
        engine::Object::Destroy(holder);
        Frame();
    }
}

// The typed readers look at the activated keys and hand back the caller's fallback when a key is
// absent. The byte reader takes no fallback and returns no value instead, so a missing key can be
// told from one with content.
TEST_F(RemoteConfigTest, TheFirstControllerKeepsTheInstanceAndReadersFallBackWithoutAFetch) {
    RemoteConfig* first = Launch();
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<RemoteConfig>();
    EXPECT_EQ(RemoteConfig::Existing(), first);
    EXPECT_TRUE(other->ActiveInHierarchy()) << "a later one is not removed";

    EXPECT_EQ(first->GetLongValue("free_hint_count", 9), 9) << "nothing activated yet";
    FetchAndApply(first, {{"free_hint_count", "4"}, {"blob", "ab"}});
    EXPECT_EQ(first->GetLongValue("free_hint_count", 9), 4);
    EXPECT_EQ(first->GetLongValue("Free_hint_count", 9), 9) << "keys match case-sensitively";
    EXPECT_EQ(first->GetByteArrayValue("blob"), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(first->GetByteArrayValue("none"), std::nullopt);
    EXPECT_EQ(first->GetStringValue("none", "x"), "x");
}

}  // namespace
