// A frame's batched settings commit against the same writes done straight on SQLite: N keys
// (half ints, half texts) written, then one commit. Both sides use the same journal settings
// (WAL, synchronous=NORMAL) and reuse their prepared statements. SettingsPair alternates the
// two in one loop and reports both times and their ratio (the store should stay within 1.5x).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTempFolder.h"
#include "engine/FileSystem.h"
#include "engine/SqliteSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::FileSystem;

// Yields "Level_0_Progress", "Level_1_Progress" and so on. Callers build the list before their
// loop, so this string work is not timed.
std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("Level_" + std::to_string(i) + "_Progress");
    return keys;
}

// Values change every round so that each write is a real change on both sides.
std::string TextValue(long round, int i) {
    // Round 3 and index 1 give "value-3-1".
    return "value-" + std::to_string(round) + "-" + std::to_string(i);
}

// Even indices write ints and odd ones texts, the same split as RawWriter::Round. In round 2, key
// 4 gets 2 * 7 + 4 = 18, and 25 a round later. The two functions must change together, or the
// comparison no longer covers equal writes.
void StoreRound(engine::SqliteSettings& store, const std::vector<std::string>& keys, long round) {
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        if (i % 2 == 0)
            store.SetInt(keys[i], static_cast<int>(round) * 7 + i);
        else
            store.SetString(keys[i], TextValue(round, i));
    }
    store.Commit();
}

// The same table and writes on a plain connection.
class RawWriter {
  public:
    // The order matters: the journal settings come before any write, and the table must exist
    // before the upsert that names it can be prepared.
    explicit RawWriter(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, "
                     "type INTEGER NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        // IMMEDIATE takes the write lock at the start of the transaction instead of at its first
        // write.
        Prepare(&begin_, "BEGIN IMMEDIATE");
        Prepare(&commit_, "COMMIT");
        // The first round inserts the rows and later rounds update them in place, so the table
        // stays at one row per key however long the benchmark runs.
        Prepare(&upsert_,
                "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
                "UPDATE SET type = excluded.type, value = excluded.value");
    }
    // Statements are finalized before the connection closes, since sqlite3_close_v2 puts off the
    // real close while any remain.
    ~RawWriter() {
        sqlite3_finalize(begin_);
        sqlite3_finalize(commit_);
        sqlite3_finalize(upsert_);
        sqlite3_close_v2(db_);
    }
    // A copy would finalize the same statements and close the same connection twice.
    RawWriter(const RawWriter&) = delete;
    RawWriter& operator=(const RawWriter&) = delete;

    void Round(const std::vector<std::string>& keys, long round) {
        Step(begin_);
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            const std::string& key = keys[i];
            // A null destructor means SQLite keeps the pointer without copying the text. The key
            // lives in the caller's vector, which outlasts the step.
            sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), nullptr, SQLITE_UTF8);
            if (i % 2 == 0) {
                // The type column holds 1 beside an int and 3 beside a text.
                sqlite3_bind_int(upsert_, 2, 1);
                sqlite3_bind_int(upsert_, 3, static_cast<int>(round) * 7 + i);
                Step(upsert_);
            } else {
                // A named local because the bind below keeps a pointer into it; Step runs the
                // statement and clears the binding before it goes out of scope.
                std::string value = TextValue(round, i);
                sqlite3_bind_int(upsert_, 2, 3);
                sqlite3_bind_text64(upsert_, 3, value.data(), value.size(), nullptr, SQLITE_UTF8);
                Step(upsert_);
            }
        }
        Step(commit_);
    }

  private:
    void Prepare(sqlite3_stmt** slot, const char* sql) {
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    }
    // A statement must be reset before it can be bound or run again. Reset leaves the bindings in
    // place, so they are cleared separately, which drops the pointers to the caller's strings.
    static void Step(sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

void SettingsStoreCommit(benchmark::State& state) {
    // Declared first so that the folder outlives the store whose database file is in it.
    BenchTempFolder folder;
    engine::SqliteSettings store(folder.Path() / "settings.db");
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    long round = 0;
    for (auto _ : state)
        StoreRound(store, keys, ++round);
    // Counts keys, not commits, so the rates for different sizes can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RawSqliteCommit(benchmark::State& state) {
    BenchTempFolder folder;
    RawWriter raw(folder.Path() / "raw.db");
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    long round = 0;
    for (auto _ : state)
        raw.Round(keys, ++round);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SettingsPair(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchTempFolder folder;
    engine::SqliteSettings store(folder.Path() / "settings.db");
    // A separate database file, so the two sides never wait for each other's lock.
    RawWriter raw(folder.Path() / "raw.db");
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    double storeSeconds = 0;
    double rawSeconds = 0;
    long round = 0;
    for (auto _ : state) {
        ++round;
        auto t0 = Clock::now();
        StoreRound(store, keys, round);
        // One reading ends the store's span and starts the raw one, leaving no gap between them.
        auto t1 = Clock::now();
        raw.Round(keys, round);
        auto t2 = Clock::now();
        storeSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The reported time covers both sides together; the counters below tell them apart.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["store_us"] = storeSeconds / rounds * 1e6;
    state.counters["raw_us"] = rawSeconds / rounds * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? storeSeconds / rawSeconds : 0;
}

// With few keys the fixed cost of a commit dominates; with 1000 it is spread thin and the cost per
// write shows.
BENCHMARK(SettingsStoreCommit)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(RawSqliteCommit)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(SettingsPair)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
