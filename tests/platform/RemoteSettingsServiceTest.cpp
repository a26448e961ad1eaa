/*
 * Checks remote settings from the bottom up: converting texts, parsing JSON, then whole fetches
 * from files, and last the scripted RecordingRemoteSettings. A file test writes a document, calls
 * FetchAsync, waits on the returned future and then calls Activate, because fetched values stay
 * hidden until they are activated. Continuations may run on another thread, so the locals they
 * fill are read only once the future is ready. The file fixture supplies its own clock, which lets
 * cache ages of hours pass without waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileSystem.h"
#include "platform/LocalRemoteSettings.h"
#include "platform/RemoteSettingsService.h"
#include "support/RecordingRemoteSettings.h"

namespace platform {

using namespace engine;

namespace {

using namespace std::chrono_literals;
using Status = RemoteFetchStatus;

// Long enough for any machine; only a hang ever reaches it.
constexpr auto kHangGuard = 30s;

// Waits for a fetch and rethrows what ended it.
void Finish(const std::shared_future<void>& fetch) {
    // A timeout leaves only this helper, before get() could block for good; the calling test
    // carries on with the failure recorded.
    ASSERT_EQ(fetch.wait_for(kHangGuard), std::future_status::ready) << "the fetch never ended";
    fetch.get();
}

TEST(RemoteSettingsConversionTest, TextsConvertToEachTypeOrToItsZero) {
    struct Case {
        const char* text;
        bool asBool;
        std::int64_t asLong;
        double asDouble;
    };
    // A number counts only if the whole trimmed text is one: "12abc" gives 0, not 12, and "7.5" as
    // a long gives 0 rather than being cut to 7. The words for true ignore case and surrounding
    // spaces. An integer beyond 64 bits gives 0 and is not clamped to the largest value.
    const std::vector<Case> cases = {
        {"1", true, 1, 1.0},
        {"0", false, 0, 0.0},
        {" 42 ", false, 42, 42.0},
        {"+7", false, 7, 7.0},
        {"-17", false, -17, -17.0},
        {"true", true, 0, 0.0},
        {"TRUE", true, 0, 0.0},
        {" Yes ", true, 0, 0.0},
        {"on", true, 0, 0.0},
        {"t", true, 0, 0.0},
        {"false", false, 0, 0.0},
        {"2", false, 2, 2.0},  // only "1" counts as a true number
        {"7.5", false, 0, 7.5},
        {"2.5e1", false, 0, 25.0},
        {"1,5", false, 0, 0.0},  // never the comma-decimal culture
        {"abc", false, 0, 0.0},
        {"", false, 0, 0.0},
        {"12abc", false, 0, 0.0},
        {"++5", false, 0, 0.0},
        {"9223372036854775807", false, INT64_MAX, 9223372036854775807.0},
        {"9223372036854775808", false, 0, 9223372036854775808.0},  // beyond 64 bits
        {"4294967296", false, 4294967296, 4294967296.0},
        {"nan", false, 0, 0.0},
        {"inf", false, 0, 0.0},
        {"1e999", false, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(RemoteSettingsService::ToBool(c.text), c.asBool);
        EXPECT_EQ(RemoteSettingsService::ToLong(c.text), c.asLong);
        // A double cannot hold 9223372036854775807 exactly and rounds it to 9223372036854775808,
        // so the two largest rows expect the same double though their longs differ.
        EXPECT_DOUBLE_EQ(RemoteSettingsService::ToDouble(c.text), c.asDouble);
    }
}

TEST(RemoteSettingsConversionTest, TheLastLiveServiceIsCurrentWhateverOrderTheyGo) {
    // Holds only if no earlier test in this process left a service alive.
    EXPECT_EQ(RemoteSettingsService::Current(), nullptr);
    auto first = std::make_unique<RecordingRemoteSettings>();
    auto second = std::make_unique<RecordingRemoteSettings>();
    EXPECT_EQ(RemoteSettingsService::Current(), second.get());
    first.reset();  // out of order: must not bring a dead service back later
    EXPECT_EQ(RemoteSettingsService::Current(), second.get());
    // The first service is already gone, so the current one must become null here and not a
    // pointer back to it.
    second.reset();
    EXPECT_EQ(RemoteSettingsService::Current(), nullptr);

    // Reachable from any thread, as continuations run off the main loop.
    RecordingRemoteSettings third;
    RemoteSettingsService* seen = nullptr;
    // The join comes before seen is read, so the two threads do not race on it. A current service
    // kept per thread would show up as null here.
    std::thread([&seen] { seen = RemoteSettingsService::Current(); }).join();
    EXPECT_EQ(seen, &third);
}

TEST(RemoteSettingsParseTest, EachJsonValueBecomesItsText) {
    const auto parsed = LocalRemoteSettings::Parse(R"({
        "text": "5,10", "integer": 7, "negative": -3, "decimal": 2.5, "flag": true,
        "off": false, "object": {"a": [1, 2]}, "empty": ""})");
    ASSERT_TRUE(parsed.Ok()) << parsed.message;
    // Strings lose their quotes and other values keep their JSON form. Nested values are written
    // compactly, so the spaces in {"a": [1, 2]} disappear.
    const LocalRemoteSettings::Values expected = {
        {"text", "5,10"}, {"integer", "7"}, {"negative", "-3"},           {"decimal", "2.5"},
        {"flag", "true"}, {"off", "false"}, {"object", R"({"a":[1,2]})"}, {"empty", ""}};
    EXPECT_EQ(parsed.value, expected);
}

TEST(RemoteSettingsParseTest, MalformedDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reasonPart;
    };
    // The first three are not JSON at all, the next two are valid JSON of the wrong shape, and the
    // last is an object with one null member. That one member refuses the whole document,
    // including the good "a".
    const std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"{\"a\": 1", "not valid JSON"},
        {"{'a': 1}", "not valid JSON"},
        {"[1, 2]", "expected one JSON object, found array"},
        {"\"text\"", "expected one JSON object, found string"},
        {"{\"a\": 1, \"b\": null}", "\"b\" is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto parsed = LocalRemoteSettings::Parse(c.json);
        EXPECT_FALSE(parsed.Ok());
        EXPECT_NE(parsed.message.find(c.reasonPart), std::string::npos) << parsed.message;
        EXPECT_TRUE(parsed.value.empty());
    }
}

// A data folder and a packaged folder of its own, and a clock the test moves.
class LocalRemoteSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders. SetUp still clears the folder first, as a killed run may have left one under a
        // reused id.
        root_ = std::filesystem::temp_directory_path() /
                ("remote-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "assets");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path DataFile() const {
        return root_ / "data" / LocalRemoteSettings::FileName;
    }
    std::filesystem::path PackagedFile() const {
        return root_ / "assets" / LocalRemoteSettings::FileName;
    }
    void Write(const std::filesystem::path& file, const std::string& text) {
        ASSERT_TRUE(FileSystem::WriteText(file, text).Ok());
    }

    // The clock lambda holds this fixture's address, so the service must not outlive the fixture.
    // The tests keep it in a local variable, which is destroyed first.
    std::unique_ptr<LocalRemoteSettings> MakeService() {
        return std::make_unique<LocalRemoteSettings>(DataFile(), PackagedFile(),
                                                     [this] { return now_.load(); });
    }

    // Fetches with `cacheAge` and activates; the status of the fetch.
    Status FetchAndActivate(RemoteSettingsService& service, std::chrono::seconds cacheAge) {
        // Filled inside the continuation and read after Finish, so it is the status as the
        // continuation saw it. Activate is called after a failed fetch too, which must then leave
        // the active values alone.
        Status seen = Status::Pending;
        Finish(service.FetchAsync(cacheAge, [&] { seen = service.LastFetchStatus(); }));
        service.Activate();
        return seen;
    }

    std::filesystem::path root_;
    // Atomic because the service may read the clock off the test's thread. It starts 1000 h past
    // the epoch, so a default TimePoint is older than any cache age used here, the longest being 2
    // h.
    std::atomic<LocalRemoteSettings::TimePoint> now_{LocalRemoteSettings::TimePoint{} + 1000h};
};

TEST_F(LocalRemoteSettingsTest, AFetchCompletesOnTheWorkerAndItsValuesReadBackTyped) {
    Write(DataFile(), R"({"multiplayer_opponentWaitTime": 17, "ask_AI_rematch_timeRang": "2.5,4",
                          "is_multiplayer_enabled": true, "StarFill_calculate": 0.75,
                          "big": 4294967301, "word": "abc"})");
    auto service = MakeService();
    EXPECT_EQ(service->LastFetchStatus(), Status::Pending) << "before any fetch";

    std::thread::id continuationThread;
    Status statusInContinuation = Status::Pending;
    std::vector<std::string> keysInContinuation;
    Finish(service->FetchAsync(2h, [&] {
        continuationThread = std::this_thread::get_id();
        statusInContinuation = service->LastFetchStatus();
        keysInContinuation = service->Keys();
    }));
    EXPECT_NE(continuationThread, std::this_thread::get_id());
    // A default id means no thread at all. Without this check, a continuation that never ran would
    // pass the comparison above.
    EXPECT_NE(continuationThread, std::thread::id());
    EXPECT_EQ(statusInContinuation, Status::Success);
    EXPECT_TRUE(keysInContinuation.empty()) << "fetched values wait for activation";
    EXPECT_TRUE(service->LastFetchFailureReason().empty());

    EXPECT_TRUE(service->Activate());
    EXPECT_FALSE(service->Activate()) << "nothing new the second time";
    // Keys come in plain character order, so the capital S sorts ahead of the lower-case names.
    EXPECT_EQ(service->Keys(),
              (std::vector<std::string>{"StarFill_calculate", "ask_AI_rematch_timeRang", "big",
                                        "is_multiplayer_enabled", "multiplayer_opponentWaitTime",
                                        "word"}));
    EXPECT_EQ(service->GetLong("multiplayer_opponentWaitTime"), 17);
    EXPECT_EQ(service->GetString("ask_AI_rematch_timeRang"), "2.5,4");
    EXPECT_TRUE(service->GetBool("is_multiplayer_enabled"));
    EXPECT_DOUBLE_EQ(service->GetDouble("StarFill_calculate"), 0.75);
    // 4294967301 is 2^32 + 5, so a value cut to 32 bits would read as 5.
    EXPECT_EQ(service->GetLong("big"), 4294967301) << "all 64 bits";
    EXPECT_EQ(service->GetLong("word"), 0);
    EXPECT_EQ(service->GetBytes("word"), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    // A key the fetch lacks reads as each type's zero; keys match case-sensitively.
    EXPECT_EQ(service->Value("Word"), std::nullopt);
    // The typed getters give the same zero for a missing key as for a text that does not convert,
    // like "word" as a long. Only Value tells the two apart, by returning nullopt.
    EXPECT_EQ(service->GetString("missing"), "");
    EXPECT_FALSE(service->GetBool("missing"));
    EXPECT_EQ(service->GetLong("missing"), 0);
    EXPECT_TRUE(service->GetBytes("missing").empty());
}

TEST_F(LocalRemoteSettingsTest, TheDataFolderFileWinsAndThePackagedOneFillsIn) {
    Write(PackagedFile(), R"({"source": "packaged"})");
    auto service = MakeService();
    ASSERT_EQ(FetchAndActivate(*service, 0s), Status::Success);
    EXPECT_EQ(service->GetString("source"), "packaged");

    Write(DataFile(), R"({"source": "data"})");
    // The zero age forces a new read. With a longer one, the packaged values fetched a moment ago
    // would still be served.
    ASSERT_EQ(FetchAndActivate(*service, 0s), Status::Success);
    EXPECT_EQ(service->GetString("source"), "data");
}

TEST_F(LocalRemoteSettingsTest, TheShippedFileIsAWellFormedSetServedWhenTheDataFolderHasNone) {
    // Nothing writes a settings file to this test's data folder, so the fetch has to fall through
    // to the one in the resources folder.
    const Paths paths = Paths::ForTest(root_ / "shipped");
    const auto shipped = FileSystem::ReadText(paths.Resources() / LocalRemoteSettings::FileName);
    ASSERT_TRUE(shipped.Ok()) << shipped.message;
    const auto parsed = LocalRemoteSettings::Parse(shipped.value);
    ASSERT_TRUE(parsed.Ok()) << parsed.message;

    LocalRemoteSettings service(paths);
    ASSERT_EQ(FetchAndActivate(service, 0s), Status::Success) << service.LastFetchFailureReason();
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed.value) {
        keys.push_back(key);
        EXPECT_EQ(service.GetString(key), value) << key;
    }
    EXPECT_EQ(service.Keys(), keys);
}

TEST_F(LocalRemoteSettingsTest, AFetchWithinTheCacheAgeServesTheCachedValues) {
    Write(DataFile(), R"({"v": 1})");
    auto service = MakeService();
    ASSERT_EQ(FetchAndActivate(*service, 2h), Status::Success);

    struct Step {
        const char* what;
        std::chrono::minutes advance;  // since the previous step
        const char* file;              // written before the fetch
        std::chrono::seconds cacheAge;
        std::int64_t expected;
    };
    // Counted in minutes from the first fetch: at 60 its age is below 120, so 1 is served; the
    // zero age then reads 3 at 60. At 179 that read is 119 old and still serves; at 180 it is
    // exactly 120 old and 4 is read. At 210 the age is 30, past the 10 asked for, so 5 is read.
    const std::vector<Step> steps = {
        {"an hour after the fetch", 60min, R"({"v": 2})", 2h, 1},
        {"a broken file is not even read", 0min, "{broken", 2h, 1},
        {"a zero age always reads", 0min, R"({"v": 3})", 0s, 3},
        {"that read restarts the age", 119min, R"({"v": 4})", 2h, 3},
        {"exactly the age after it is stale", 1min, R"({"v": 4})", 2h, 4},
        {"a shorter age of a later ask counts", 30min, R"({"v": 5})", 10min, 5},
    };
    // The steps share one service and clock, so each depends on those before it and their order
    // matters.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        now_ = now_.load() + step.advance;
        Write(DataFile(), step.file);
        // Serving from the cache also counts as Success. That is how the step with the broken file
        // shows the file was not opened, since reading it would fail.
        ASSERT_EQ(FetchAndActivate(*service, step.cacheAge), Status::Success)
            << service->LastFetchFailureReason();
        EXPECT_EQ(service->GetLong("v"), step.expected);
    }
}

TEST_F(LocalRemoteSettingsTest, MissingOrMalformedFilesFailWithAReasonAndKeepTheValues) {
    Write(DataFile(), R"({"kept": "yes"})");
    auto service = MakeService();
    ASSERT_EQ(FetchAndActivate(*service, 0s), Status::Success);
    // The failures below come later than a cache age of 2 h after that success.
    now_ = now_.load() + 3h;

    struct Case {
        const char* name;
        std::optional<std::string> data;  // nullopt: no file in the data folder
        std::optional<std::string> packaged;
        const char* reasonPart;
    };
    // The packaged file stands in only for an absent data file, not for a broken one: the third
    // case still fails although its packaged file is good.
    const std::vector<Case> cases = {
        {"no file anywhere", std::nullopt, std::nullopt, "nor"},
        {"broken data file", "{\"a\":", std::nullopt, "not valid JSON"},
        {"broken data file with a good packaged one", "{\"a\":", "{\"a\": 1}", "not valid JSON"},
        {"packaged file of the wrong shape", std::nullopt, "[1]", "found array"},
        {"null value", "{\"kept\": null}", std::nullopt, "is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with neither file present, so nothing from the case before can satisfy
        // the fetch.
        std::filesystem::remove(DataFile());
        std::filesystem::remove(PackagedFile());
        if (c.data)
            Write(DataFile(), *c.data);
        if (c.packaged)
            Write(PackagedFile(), *c.packaged);

        std::string reasonInContinuation;
        Status status = Status::Pending;
        Finish(service->FetchAsync(0s, [&] {
            status = service->LastFetchStatus();
            reasonInContinuation = service->LastFetchFailureReason();
        }));
        EXPECT_EQ(status, Status::Failure);
        EXPECT_NE(reasonInContinuation.find(c.reasonPart), std::string::npos)
            << reasonInContinuation;
        EXPECT_FALSE(service->Activate()) << "a failed fetch has nothing to activate";
        // Holds in the last case too, where the refused file names this very key with a null.
        EXPECT_EQ(service->GetString("kept"), "yes");
    }

    // A failure does not renew the cache: the next fetch reads the file again.
    std::filesystem::remove(PackagedFile());
    Write(DataFile(), R"({"kept": "again"})");
    // The clock stands 3 h after the last success, so an age of 2 h reads the file. Had a failure
    // restarted the age, "yes" would still be served.
    ASSERT_EQ(FetchAndActivate(*service, 2h), Status::Success);
    EXPECT_EQ(service->GetString("kept"), "again");
}

TEST_F(LocalRemoteSettingsTest, ContinuationsMayAskAgainAndAThrowingOneDoesNotStopTheWorker) {
    Write(DataFile(), R"({"v": 1})");
    auto service = MakeService();

    // Carries the inner fetch's future out to the test. Waiting for it inside the continuation
    // would block the worker that has to serve it.
    std::promise<std::shared_future<void>> inner;
    // Asking again from a continuation works only if the service holds no lock that FetchAsync
    // needs while the continuation runs.
    Finish(service->FetchAsync(0s, [&] { inner.set_value(service->FetchAsync(0s, {})); }));
    Finish(inner.get_future().get());

    const auto throwing = service->FetchAsync(0s, [] { throw std::logic_error("listener bug"); });
    ASSERT_EQ(throwing.wait_for(kHangGuard), std::future_status::ready);
    // The exception travels to whoever holds the future, so the wait is written out here; Finish
    // would let it escape into the test.
    EXPECT_THROW(throwing.get(), std::logic_error);

    EXPECT_EQ(FetchAndActivate(*service, 0s), Status::Success) << "the worker still serves";
}

TEST_F(LocalRemoteSettingsTest, DestructionEndsEveryRequestAndNoContinuationRunsLater) {
    Write(DataFile(), R"({"v": 1})");
    auto service = MakeService();
    // Holds the first continuation, and the worker with it, so that the three later requests can
    // still be queued when destruction begins.
    std::promise<void> gate;
    std::shared_future<void> gateOpen = gate.get_future().share();
    std::atomic<int> continuations{0};
    const auto first = service->FetchAsync(0s, [&] {
        gateOpen.wait();
        ++continuations;
    });
    std::vector<std::shared_future<void>> queued;
    for (int i = 0; i < 3; ++i)
        queued.push_back(service->FetchAsync(0s, [&] { ++continuations; }));

    // Opened from another thread because reset() may have to wait for the first continuation,
    // which waits for the gate. Opening it after reset() on this thread could deadlock.
    std::thread opener([&gate] { gate.set_value(); });
    service.reset();
    opener.join();

    // Every future is settled: none waits forever on a request that will never run.
    for (const auto& fetch : queued) {
        // A zero wait, because the futures must be settled by the time the destructor returns, not
        // at some later moment.
        ASSERT_EQ(fetch.wait_for(0s), std::future_status::ready);
        try {
            // Timing decides whether a queued request was still served or was dropped. A served
            // one returns normally and a dropped one throws an error that says "shut down"; both
            // are accepted.
            fetch.get();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("shut down"), std::string::npos);
        }
    }
    ASSERT_EQ(first.wait_for(0s), std::future_status::ready);
    const int ranAtDestruction = continuations.load();
    // The first request was already being served or next in line, so at least one ran; with the
    // three queued ones the most is 4.
    EXPECT_GE(ranAtDestruction, 1);
    EXPECT_LE(ranAtDestruction, 4);
}

TEST(RecordingRemoteSettingsTest, ScriptedOutcomesDriveStatusValuesAndThreads) {
    RecordingRemoteSettings service(RecordingRemoteSettings::Completion::OnThread);
    // Each fetch uses up one scripted outcome, in this order.
    service.Script(RecordingRemoteSettings::Success({{"a", "1"}}));
    service.Script(RecordingRemoteSettings::Failure("server said no"));
    service.Script(RecordingRemoteSettings::Pending());
    service.Script(RecordingRemoteSettings::Success({{"b", "true"}}));

    struct Expected {
        Status status;
        const char* reason;
        std::vector<std::string> keysAfterActivate;
    };
    // Failure and Pending leave "a" active, while a success replaces the whole set, so "b" does
    // not join "a". The fifth fetch has no script left and clears the keys.
    const std::vector<Expected> expected = {
        {Status::Success, "", {"a"}}, {Status::Failure, "server said no", {"a"}},
        {Status::Pending, "", {"a"}}, {Status::Success, "", {"b"}},
        {Status::Success, "", {}},  // script used up: a success without keys
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("fetch " + std::to_string(i));
        Status status = Status::Pending;
        std::string reason;
        // The loop index doubles as the cache age, so the record can be checked by position: the
        // fetch at index 3 asked for 3 s.
        Finish(service.FetchAsync(std::chrono::seconds(i), [&] {
            status = service.LastFetchStatus();
            reason = service.LastFetchFailureReason();
        }));
        EXPECT_EQ(status, expected[i].status);
        EXPECT_EQ(reason, expected[i].reason);
        service.Activate();
        EXPECT_EQ(service.Keys(), expected[i].keysAfterActivate);
    }
    EXPECT_TRUE(service.GetBool("missing") == false);
    EXPECT_EQ(service.CacheAges().size(), expected.size());
    EXPECT_EQ(service.CacheAges()[3], 3s);
    for (const std::thread::id thread : service.ContinuationThreads())
        EXPECT_NE(thread, std::this_thread::get_id());

    service.SetCompletion(RecordingRemoteSettings::Completion::Synchronous);
    bool ranInside = false;
    // In synchronous mode the continuation has finished before FetchAsync returns, so the flag is
    // read without waiting on the future.
    service.FetchAsync(0s, [&] { ranInside = true; });
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(service.ContinuationThreads().back(), std::this_thread::get_id());

    service.SetThrowOnFetch(true);
    EXPECT_THROW(service.FetchAsync(0s, [] {}), std::runtime_error);
    // Five fetches from the loop and the synchronous one make six; the one that threw adds
    // nothing.
    EXPECT_EQ(service.CacheAges().size(), expected.size() + 1) << "a refused ask records nothing";
}

}  // namespace
}  // namespace platform
