/*
 * Keeps settings in memory and mirrors changes into an SQLite file. Opening checks the file, sets
 * up the journal and table, loads the rows and prepares the statements; a damaged file is moved
 * aside and opening is tried once more. Reads touch only the memory copy, while setters and
 * deletions also record the latest change per key as pending. Commit and Save both pass pending
 * changes to Flush, which stores them in one transaction or keeps them all for a retry. A null db_
 * marks a memory-only session, and the writing paths test it before they use the database.
 */
#include "engine/SqliteSettings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Stored in the type column; the numbers are part of the file format.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;

// Opening waits a little for a program that holds the file briefly; an end-of-frame commit
// waits less, since it stalls the frame and is retried anyway.
constexpr int kOpenBusyMs = 250;
constexpr int kCommitBusyMs = 20;
constexpr int kSaveBusyMs = 250;
constexpr int kMaxBackoffCommits = 64;

// Extended result codes carry the primary code in their low byte, so the mask makes variants match
// too: 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The connection's message is more specific than the generic text for the code, but it must be
// read before another call on the connection replaces it.
std::string Describe(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (text.empty())
        text = sqlite3_errstr(code);
    return text;
}

// Runs a statement that returns at most one interesting row; `firstText` gets its first column.
int RunPragma(sqlite3* db, const char* sql, std::string* firstText) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    bool first = true;
    // Steps to the end even after the first row, so an error on a later row is still returned.
    // With no rows at all, `firstText` keeps what it held, which CheckFileIsOurs relies on to see
    // that a name is absent.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstText) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstText = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Turns the current row of kSelectAll into a value, or nullopt when the type number is unknown or
// the stored form does not fit it. LoadValues then skips the row.
std::optional<SettingValue> ReadRow(sqlite3_stmt* row) {
    int type = sqlite3_column_int(row, 1);
    // The storage class is read before the value, because SQLite leaves it undefined once a column
    // read has converted the value.
    int storage = sqlite3_column_type(row, 2);
    switch (type) {
        case kTypeInt: {
            if (storage != SQLITE_INTEGER)
                return std::nullopt;
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            // SQLite integers have 64 bits. A stored 3000000000 is rejected here rather than
            // wrapped to a negative int.
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return std::nullopt;
            return SettingValue(static_cast<int>(value));
        }
        case kTypeFloat:
            // SQLite stores a NaN as NULL, so NULL under the float type reads back as NaN.
            if (storage == SQLITE_NULL)
                return SettingValue(std::numeric_limits<float>::quiet_NaN());
            // An integer is accepted as well, so a whole number stored as 2 under the float type
            // still loads as 2.0.
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER)
                return std::nullopt;
            return SettingValue(static_cast<float>(sqlite3_column_double(row, 2)));
        case kTypeText: {
            if (storage != SQLITE_TEXT && storage != SQLITE_BLOB)
                return std::nullopt;
            const void* bytes = storage == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(row, 2))
                                    : sqlite3_column_blob(row, 2);
            // The size must be asked for after the pointer, since fetching the pointer may convert
            // the value and change its length. SQLite gives a null pointer for an empty blob,
            // which becomes an empty string.
            int size = sqlite3_column_bytes(row, 2);
            return SettingValue(std::string(static_cast<const char*>(bytes), bytes ? size : 0));
        }
        default:
            return std::nullopt;
    }
}

// Binds without copying: the bound bytes outlive the step that uses them.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
}

// Runs a prepared statement and makes it ready for its next use. The step's own code is kept, and
// clearing the bindings drops the pointers BindText stored, so none remains when the pending
// strings go away.
int StepOnce(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

}  // namespace

SqliteSettings::SqliteSettings(std::filesystem::path file) : file_(std::move(file)) {
    OpenOrRecover();
}

// Save must come first, as it needs the open connection and statements that Close releases. In a
// memory-only session Save returns at once and Close finds only null pointers.
SqliteSettings::~SqliteSettings() {
    Save();
    Close();
}

// ReadRow and LoadValues read these columns by position (0 key, 1 type, 2 value), so their order
// must not change. CheckFileIsOurs also compiles this text to test the table's columns.
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";

SqliteSettings::OpenOutcome SqliteSettings::Fail(int code, const std::string& what,
                                                 std::string& reason) {
    // The reason is built before Close, because the connection holds the error text.
    reason = what + ": " + Describe(db_, code);
    OpenOutcome outcome = IsCorruption(code) ? OpenOutcome::Corrupt
                          : IsBusy(code)     ? OpenOutcome::Busy
                                             : OpenOutcome::Unavailable;
    Close();
    return outcome;
}

// Runs the opening steps in order and stops at the first that fails, with the connection closed
// again. OpenOrRecover depends on that, since it may move the file next.
SqliteSettings::OpenOutcome SqliteSettings::TryOpen(std::string& reason) {
    if (file_.has_parent_path())
        if (FileResult created = FileSystem::CreateFolder(file_.parent_path()); !created) {
            reason = created.message;
            return OpenOutcome::Unavailable;
        }

    // SQLite usually hands back a connection even when opening fails, so the error path closes it
    // through Fail. NOMUTEX means the connection must not be used by two threads at the same time.
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot open", reason);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenBusyMs);

    if (auto stopped = CheckFileIsOurs(reason))
        return *stopped;
    if (auto stopped = ConfigureJournal(reason))
        return *stopped;
    MemorySettings loaded;
    if (auto stopped = LoadValues(loaded, reason))
        return *stopped;
    // The statements name the settings table, so they can be compiled only after ConfigureJournal
    // has made sure it exists.
    if (!PrepareStatements())
        return Fail(sqlite3_errcode(db_), "cannot prepare statements", reason);
    // The loaded rows replace values_ only after the last step has succeeded, so a failed open
    // leaves no half-loaded settings behind.
    values_ = std::move(loaded);
    return OpenOutcome::Opened;
}

// Everything that can show the file is not ours, or damaged, runs before anything is written,
// so a file set aside keeps its bytes exactly.
std::optional<SqliteSettings::OpenOutcome> SqliteSettings::CheckFileIsOurs(std::string& reason) {
    int rc = SQLITE_OK;
    std::string check;
    if ((rc = RunPragma(db_, "PRAGMA quick_check", &check)) != SQLITE_OK)
        return Fail(rc, "cannot check", reason);
    if (check != "ok") {
        reason = "damaged (" + check + ")";
        Close();
        return OpenOutcome::Corrupt;
    }
    std::string table;
    if ((rc = RunPragma(db_, "SELECT name FROM sqlite_schema WHERE name = 'settings'", &table)) !=
        SQLITE_OK)
        return Fail(rc, "cannot read the schema", reason);
    // A new file has no such table yet, so there is nothing to compare and ConfigureJournal
    // creates it.
    if (table.empty())
        return std::nullopt;
    sqlite3_stmt* probe = nullptr;
    // Preparing without stepping is enough: a missing column already fails at compile time, and no
    // row is read.
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK)
        return std::nullopt;
    // A "settings" table with other columns belongs to another program: set the file aside
    // like a damaged one rather than write into it.
    OpenOutcome outcome = Fail(rc, "not a settings database", reason);
    // Fail classes a plain SQLITE_ERROR as Unavailable, which would leave the file in place. Here
    // that code means the columns do not match, so it is answered as Corrupt and the file is moved
    // aside. Other codes, such as busy, keep their own outcome.
    return (rc & 0xff) == SQLITE_ERROR ? OpenOutcome::Corrupt : outcome;
}

std::optional<SqliteSettings::OpenOutcome> SqliteSettings::ConfigureJournal(std::string& reason) {
    int rc = SQLITE_OK;
    std::string mode;
    if ((rc = RunPragma(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return Fail(rc, "cannot switch journal mode", reason);
    // SQLite can refuse the switch without an error code and just report the mode still in force,
    // so the answer itself has to be compared.
    if (mode != "wal") {
        reason = "cannot switch to write-ahead journal (mode stays '" + mode + "')";
        Close();
        return OpenOutcome::Unavailable;
    }
    if ((rc = RunPragma(db_, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK)
        return Fail(rc, "cannot configure", reason);
    // The value column has no declared type, so SQLite stores ints, floats and text as they were
    // bound. It also has no NOT NULL, because a NaN float is stored as NULL.
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS settings("
                      "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot create the settings table", reason);
    return std::nullopt;
}

std::optional<SqliteSettings::OpenOutcome> SqliteSettings::LoadValues(MemorySettings& loaded,
                                                                      std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK)
        return Fail(rc, "cannot load", reason);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // Rows of a type this program does not know are skipped (and kept in the file).
        const void* keyBytes = sqlite3_column_blob(select, 0);
        // The key is built from its byte count, so a zero byte inside it does not cut it short.
        std::string key(static_cast<const char*>(keyBytes),
                        keyBytes ? static_cast<std::size_t>(sqlite3_column_bytes(select, 0)) : 0);
        if (std::optional<SettingValue> value = ReadRow(select))
            loaded.Put(key, std::move(*value));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE)
        return Fail(rc, "cannot load", reason);
    return std::nullopt;
}

bool SqliteSettings::PrepareStatements() {
    struct Wanted {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM settings"},
    };
    // A failure part way leaves some slots filled; TryOpen then calls Fail, whose Close releases
    // them.
    for (const Wanted& statement : wanted)
        if (sqlite3_prepare_v3(db_, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.slot,
                               nullptr) != SQLITE_OK)
            return false;
    return true;
}

// Can be called in any state and more than once: finalizing a null statement does nothing, and
// each pointer is reset. Statements go first, because sqlite3_close_v2 puts off the real close
// while one is still alive.
void SqliteSettings::Close() {
    for (sqlite3_stmt** statement :
         {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteSettings::OpenOrRecover() {
    std::string reason;
    OpenOutcome outcome = TryOpen(reason);
    if (outcome == OpenOutcome::Opened)
        return;
    const std::string where = "settings database '" + file_.native() + "' ";
    if (outcome == OpenOutcome::Busy) {
        StartMemoryOnly(where + "is locked by another program (" + reason +
                        "); it is left untouched and settings are kept in memory for this "
                        "session");
        return;
    }
    if (outcome == OpenOutcome::Unavailable) {
        StartMemoryOnly(where + "is unavailable (" + reason +
                        "); settings are kept in memory for this session");
        return;
    }

    // Damaged: keep the bytes under a new name (journal files too, so the copy can still be
    // opened as it was), then start fresh.
    std::string aside = file_.native() + ".corrupt-" + std::to_string(std::time(nullptr));
    // Two damaged files within one second would get the same name, so the second gets "-2", the
    // next "-3". The journal name is tested too, so an earlier copy's journal is not overwritten.
    for (int n = 2; FileSystem::FileExists(aside) || FileSystem::FileExists(aside + "-wal"); ++n)
        aside = file_.native() + ".corrupt-" + std::to_string(std::time(nullptr)) + "-" +
                std::to_string(n);
    if (FileResult moved = FileSystem::MoveFile(file_, aside); !moved) {
        StartMemoryOnly(where + "is damaged (" + reason + ") and could not be moved aside (" +
                        moved.message + "); settings are kept in memory for this session");
        return;
    }
    // SQLite finds a journal by the database's name, so one left here would be taken for the fresh
    // database's own.
    for (const char* suffix : {"-wal", "-shm"})
        if (FileSystem::FileExists(file_.native() + suffix))
            FileSystem::MoveFile(file_.native() + suffix, aside + suffix);
    status_.movedAsideTo = aside;

    std::string retryReason;
    // There is only one retry; a second failure of whatever kind ends in a memory-only session
    // instead of a loop.
    if (TryOpen(retryReason) != OpenOutcome::Opened) {
        StartMemoryOnly(where + "was damaged (" + reason + ") and moved to '" + aside +
                        "'; a fresh one could not be started (" + retryReason +
                        "); settings are kept in memory for this session");
        return;
    }
    openMessage_ = where + "was damaged (" + reason + "); it was moved to '" + aside +
                   "' and a fresh one was started";
    status_.message = openMessage_;
    Report(openMessage_);
}

// Close leaves db_ null, which makes later writes change only values_ and turns Commit and Save
// into no-ops.
void SqliteSettings::StartMemoryOnly(const std::string& why) {
    Close();
    status_.persistent = false;
    openMessage_ = why;
    status_.message = why;
    Report(why);
}

void SqliteSettings::Report(const std::string& message) {
    LogError("SqliteSettings") << message;
}

int SqliteSettings::GetInt(std::string_view key, int defaultValue) const {
    return values_.GetInt(key, defaultValue);
}

float SqliteSettings::GetFloat(std::string_view key, float defaultValue) const {
    return values_.GetFloat(key, defaultValue);
}

std::string SqliteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    return values_.GetString(key, defaultValue);
}

bool SqliteSettings::HasKey(std::string_view key) const {
    return values_.HasKey(key);
}

void SqliteSettings::Write(std::string_view key, SettingValue value) {
    if (!values_.Put(key, value))
        return;  // unchanged: nothing to commit
    if (!db_)
        return;
    // One entry per key holds the last change, so setting a key ten times between commits writes
    // one row, and a set after a delete replaces the delete.
    auto it = pending_.find(key);
    if (it == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void SqliteSettings::SetInt(std::string_view key, int value) {
    Write(key, value);
}

void SqliteSettings::SetFloat(std::string_view key, float value) {
    Write(key, value);
}

void SqliteSettings::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void SqliteSettings::DeleteKey(std::string_view key) {
    // Erase runs first, so the key leaves memory even without a database. An absent key records
    // nothing.
    if (!values_.Erase(key) || !db_)
        return;
    auto it = pending_.find(key);
    if (it == pending_.end())
        pending_.emplace(std::string(key), std::nullopt);
    else
        it->second = std::nullopt;
}

void SqliteSettings::DeleteAll() {
    values_.DeleteAll();
    if (!db_)
        return;
    // Also clears rows this program skipped at load, so the wipe leaves nothing behind.
    pending_.clear();
    // Flush empties the table before it applies pending_. After SetInt a, DeleteAll, SetInt b,
    // only b is left pending and only b ends up stored.
    clearAll_ = true;
}

bool SqliteSettings::Flush() {
    // BEGIN IMMEDIATE takes the write lock at once, so a file locked by another writer fails here,
    // before a row is changed.
    int rc = StepOnce(begin_);
    if (rc == SQLITE_OK && clearAll_)
        rc = StepOnce(eraseAll_);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const std::optional<SettingValue>& value = it->second;
        if (!value) {
            BindText(erase_, 1, key);
            rc = StepOnce(erase_);
            continue;
        }
        BindText(upsert_, 1, key);
        if (const int* asInt = std::get_if<int>(&*value)) {
            sqlite3_bind_int(upsert_, 2, kTypeInt);
            sqlite3_bind_int(upsert_, 3, *asInt);
        } else if (const float* asFloat = std::get_if<float>(&*value)) {
            sqlite3_bind_int(upsert_, 2, kTypeFloat);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*asFloat));
        } else {
            sqlite3_bind_int(upsert_, 2, kTypeText);
            BindText(upsert_, 3, std::get<std::string>(*value));
        }
        rc = StepOnce(upsert_);
    }
    if (rc == SQLITE_OK)
        rc = StepOnce(commit_);

    if (rc != SQLITE_OK) {
        std::string reason = Describe(db_, rc);
        // Autocommit is off only while a transaction is open. A failed BEGIN never opened one, and
        // SQLite ends some failed transactions itself, so a rollback is not always due.
        if (!sqlite3_get_autocommit(db_))
            StepOnce(rollback_);
        // The old backoff is used before it doubles, so successive failures skip 0, 1, 2, 4 and so
        // on up to 64 commits.
        commitsToSkip_ = backoff_;
        backoff_ = std::clamp(backoff_ * 2, 1, kMaxBackoffCommits);
        bool firstFailure = !status_.commitFailing;
        status_.commitFailing = true;
        status_.message = "settings database '" + file_.native() + "': could not store " +
                          std::to_string(pending_.size() + (clearAll_ ? 1 : 0)) +
                          " pending change(s) (" + reason +
                          "); they stay in memory and are "
                          "retried";
        // Only the first failure of a run is logged; retries update just the status.
        if (firstFailure)
            Report(status_.message);
        return false;
    }

    // Changes are forgotten only once COMMIT has succeeded. Until then a retry can replay the
    // whole set, since upserts and deletes give the same result when repeated.
    pending_.clear();
    clearAll_ = false;
    commitsToSkip_ = 0;
    backoff_ = 0;
    if (status_.commitFailing) {
        status_.commitFailing = false;
        // Goes back to what opening reported, so a notice about a moved file is not lost.
        status_.message = openMessage_;
        LogInfo("SqliteSettings") << "settings database '" << file_.native()
                                  << "': pending changes stored again";
    }
    return true;
}

void SqliteSettings::Commit() {
    if (!db_ || !HasPendingWrites())
        return;
    // Only calls with something pending reach this count, so idle frames do not use up the wait.
    if (commitsToSkip_ > 0) {
        --commitsToSkip_;
        return;
    }
    // Set on each call, because Save and opening leave a longer timeout on the same connection.
    sqlite3_busy_timeout(db_, kCommitBusyMs);
    Flush();
}

void SqliteSettings::Checkpoint() {
    // With synchronous=NORMAL the journal is flushed to disk before a checkpoint and the
    // database file after it, so everything committed so far survives a power cut.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SqliteSettings::Save() {
    if (!db_)
        return;
    sqlite3_busy_timeout(db_, kSaveBusyMs);
    // Save ignores the skip count and tries at once. With nothing pending it still goes on to the
    // checkpoint, since earlier commits may be only in the journal.
    if (HasPendingWrites() && !Flush())
        return;
    Checkpoint();
}

}  // namespace engine
