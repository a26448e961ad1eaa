#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/MemorySettings.h"
#include "engine/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Settings kept in one SQLite database file (table "settings": key, type, value).
//
// Reads come from a copy in memory loaded at open. Writes change that copy at once and are
// remembered as pending; Commit writes all pending ones in a single transaction and Save does
// the same and then checkpoints the journal. The database runs in WAL mode with
// synchronous=NORMAL: a committed transaction survives a crash of the process (it is in the
// journal file before Commit returns) and the file is never torn; after Save it also
// survives a power cut, which is why the engine saves at every background gap and at exit.
//
// Opening never fails. A file that is not a database or fails its quick check is moved aside
// to "<file>.corrupt-<unix seconds>" (its journal files beside it as "...-wal", "...-shm") and
// a fresh database is started, so nothing stored is deleted and new progress persists. A
// database another program holds locked, or a folder that cannot be written, is left
// untouched and the store runs in memory for the session. Status says which, and the first
// report of each problem goes to the log. A commit that fails keeps its writes pending and
// readable; they are retried at later commits (spaced out while failures continue) and at
// every Save.
class SqliteSettings : public SettingsStore {
  public:
    explicit SqliteSettings(std::filesystem::path file);
    // Saves, then closes the database.
    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    void Save() override;
    void Commit() override;

    SettingsStatus Status() const override { return status_; }

    const std::filesystem::path& File() const { return file_; }
    // Writes (sets and deletions) not yet in the database.
    bool HasPendingWrites() const { return clearAll_ || !pending_.empty(); }

  private:
    enum class OpenOutcome { Opened, Corrupt, Busy, Unavailable };

    OpenOutcome TryOpen(std::string& reason);
    // The steps of TryOpen; each answers nothing to go on, or the outcome it stopped with
    // (the database closed, `reason` saying why).
    std::optional<OpenOutcome> CheckFileIsOurs(std::string& reason);
    std::optional<OpenOutcome> ConfigureJournal(std::string& reason);
    std::optional<OpenOutcome> LoadValues(MemorySettings& loaded, std::string& reason);
    OpenOutcome Fail(int code, const std::string& what, std::string& reason);
    bool PrepareStatements();
    void Close();
    void OpenOrRecover();
    void StartMemoryOnly(const std::string& why);
    void Report(const std::string& message);
    void Write(std::string_view key, SettingValue value);
    // Writes every pending change in one transaction; false (changes kept) on failure.
    bool Flush();
    void Checkpoint();

    std::filesystem::path file_;
    MemorySettings values_;
    // Pending changes by key: a value to store, or nullopt to delete the key.
    SettingMap<std::optional<SettingValue>> pending_;
    bool clearAll_ = false;  // delete every stored row first, before the pending changes

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;

    SettingsStatus status_;
    std::string openMessage_;  // what opening reported; shown again once commits recover
    int commitsToSkip_ = 0;    // after a failure, end-of-frame retries are spaced out
    int backoff_ = 0;
};

}  // namespace engine
