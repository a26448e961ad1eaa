/*
 * Puts the settings stores through typed reads and writes, batching, crashes, damaged files, locks
 * and unwritable folders. One table of typed cases runs against the in-memory store and the SQLite
 * store, so both must answer alike. The SQLite tests work in a fresh temporary folder each and
 * often close a store in an inner block, so that a second store or a raw connection sees only what
 * reached the file. Trouble with the file is read from the store's Status, which tells whether it
 * persists, whether commits are failing, and where a damaged file went.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/MemorySettings.h"
#include "engine/SqliteSettings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A second, plain connection to the database file: what is really on disk, seen from
// outside the store.
class RawDatabase {
  public:
    explicit RawDatabase(const fs::path& file) {
        // The create flag lets a test build a foreign database from nothing, while the others open
        // a file the store has already made.
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Waits up to 1000 milliseconds for a lock held by another connection before a statement
        // gives up.
        sqlite3_busy_timeout(db_, 1000);
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    // A copy would close the same connection a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Zero is SQLITE_OK, so true means that the whole text ran. Rows that a statement returns are
    // dropped.
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }

    // The stored value as text, or nullopt when the key has no row.
    std::optional<std::string> Value(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &statement,
                           nullptr);
        // The key is bound with its length, so quotes in it are plain data and a NUL does not cut
        // it short. The null destructor tells SQLite not to copy the bytes, which holds because
        // the key outlives the statement.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), nullptr);
        std::optional<std::string> out;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite converts the column to text, so a stored number 4 comes back as "4". The
            // pointer dies with the statement, hence the copy before finalize. An SQL NULL becomes
            // an empty text, which keeps it apart from a missing row.
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
        return out;
    }

    int Rows() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM settings", -1, &statement, nullptr);
        // A failed query gives -1, which cannot be mistaken for an empty table.
        int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Gives each test its own folder, so files left by one test, journals and moved-aside copies
// included, cannot reach another.
class SettingsFolder : public testing::Test {
  protected:
    void SetUp() override {
        Result<fs::path, FileError> made =
            FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "spotdiff-settings-");
        // A fatal failure in SetUp keeps the test body from running with an empty root path.
        ASSERT_TRUE(made) << made.message;
        root_ = made.value;
        file_ = root_ / "settings.db";
    }
    void TearDown() override { FileSystem::DeleteFolder(root_); }

    // Sorted by name, so two listings can be compared directly to see whether a file appeared or
    // vanished.
    std::vector<fs::path> FilesBeside() const {
        return FileSystem::ListFiles(root_, ListOrder::ByName).value;
    }

    fs::path root_;
    fs::path file_;
};

// ---------------------------------------------------------------------------------------
// Typed values, shared by both stores.

struct TypedCase {
    const char* name;
    // Writing and checking are kept apart so that the same check can run again after a commit and
    // after a reopen. The check gets a const store and so cannot repair what it inspects.
    std::function<void(SettingsStore&)> write;
    std::function<void(const SettingsStore&)> check;
};

std::vector<TypedCase> TypedCases() {
    // The cases run after this function has returned, so the lambdas that need these locals copy
    // them with [=].
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold just "a".
    const std::string nulInside("a\0b", 3);
    return {
        {"int under its own type and the others", [](SettingsStore& s) { s.SetInt("Lives", 3); },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.GetInt("Lives", -1), 3);
             // Values are not converted between types: an int read as a float gives the caller's
             // default of 7.5, not 3.0.
             EXPECT_EQ(s.GetFloat("Lives", 7.5f), 7.5f);
             EXPECT_EQ(s.GetString("Lives", "none"), "none");
             EXPECT_TRUE(s.HasKey("Lives"));
         }},
        {"float read as int or text gives the default",
         [](SettingsStore& s) { s.SetFloat("Volume", 0.25f); },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.GetFloat("Volume"), 0.25f);
             EXPECT_EQ(s.GetInt("Volume", -1), -1);
             EXPECT_EQ(s.GetString("Volume", "d"), "d");
         }},
        {"a number written as text is not an int",
         [](SettingsStore& s) { s.SetString("Date", "1700000000123"); },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.GetString("Date"), "1700000000123");
             EXPECT_EQ(s.GetInt("Date", -1), -1);
             EXPECT_EQ(s.GetFloat("Date", -1.0f), -1.0f);
         }},
        {"missing key: every default, and the same key with different defaults",
         [](SettingsStore&) {},
         [](const SettingsStore& s) {
             EXPECT_FALSE(s.HasKey("DirectStart"));
             // Two different defaults for one key show that a read does not store the default it
             // hands back.
             EXPECT_EQ(s.GetInt("DirectStart", 0), 0);
             EXPECT_EQ(s.GetInt("DirectStart", 1), 1);
             EXPECT_EQ(s.GetFloat("DirectStart", 2.5f), 2.5f);
             EXPECT_EQ(s.GetString("DirectStart", "x"), "x");
         }},
        {"int range ends",
         [](SettingsStore& s) {
             s.SetInt("Min", std::numeric_limits<int>::min());
             s.SetInt("Max", std::numeric_limits<int>::max());
             s.SetInt("Zero", 0);
         },
         [](const SettingsStore& s) {
             // The default is 1 in all three reads, so a lost value cannot pass for a stored one,
             // not even the zero.
             EXPECT_EQ(s.GetInt("Min", 1), std::numeric_limits<int>::min());
             EXPECT_EQ(s.GetInt("Max", 1), std::numeric_limits<int>::max());
             EXPECT_EQ(s.GetInt("Zero", 1), 0);
         }},
        {"floats keep their exact bits, odd ones included",
         [=](SettingsStore& s) {
             s.SetFloat("Third", 1.0f / 3.0f);
             s.SetFloat("NegZero", -0.0f);
             s.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
             s.SetFloat("Inf", -inf);
             s.SetFloat("NaN", nan);
         },
         [=](const SettingsStore& s) {
             // Compares bit patterns, so a store that rounds through decimal text with too few
             // digits is caught.
             EXPECT_EQ(std::bit_cast<std::uint32_t>(s.GetFloat("Third")),
                       std::bit_cast<std::uint32_t>(1.0f / 3.0f));
             // Negative zero equals positive zero under ==, so only the sign bit shows that it was
             // kept.
             EXPECT_TRUE(std::signbit(s.GetFloat("NegZero", 1.0f)));
             EXPECT_EQ(s.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
             EXPECT_EQ(s.GetFloat("Inf"), -inf);
             // NaN is not equal to itself, so it needs isnan. The default of 1 makes a missing key
             // fail here.
             EXPECT_TRUE(std::isnan(s.GetFloat("NaN", 1.0f)));
         }},
        {"quotes, unicode, empty and NUL in keys and texts",
         [=](SettingsStore& s) {
             // SQL syntax in keys and texts has to come back unchanged, as data.
             s.SetString("it's \"quoted\"", "'); DROP TABLE settings; --");
             s.SetString("名前 🎯", "Ünïcødé ✓ 日本語");
             s.SetString("Empty", "");
             s.SetString("", "empty key");
             s.SetString(nulInside, nulInside);
         },
         [=](const SettingsStore& s) {
             EXPECT_EQ(s.GetString("it's \"quoted\""), "'); DROP TABLE settings; --");
             EXPECT_EQ(s.GetString("名前 🎯"), "Ünïcødé ✓ 日本語");
             // A stored empty text counts as present: HasKey is true and the default is not used.
             EXPECT_TRUE(s.HasKey("Empty"));
             EXPECT_EQ(s.GetString("Empty", "default"), "");
             EXPECT_EQ(s.GetString(""), "empty key");
             EXPECT_EQ(s.GetString(nulInside), nulInside);
             // Would be true if the key with the NUL inside had been cut at that byte.
             EXPECT_FALSE(s.HasKey("a"));
         }},
        {"a later write under another type replaces type and value",
         [](SettingsStore& s) {
             s.SetInt("Mixed", 5);
             s.SetString("Mixed", "five");
             s.SetFloat("Back", 1.5f);
             s.SetInt("Back", 2);
         },
         [](const SettingsStore& s) {
             // The text replaced the int, so the old 5 must not show through and the read falls
             // back to -1.
             EXPECT_EQ(s.GetInt("Mixed", -1), -1);
             EXPECT_EQ(s.GetString("Mixed"), "five");
             EXPECT_EQ(s.GetInt("Back"), 2);
             EXPECT_EQ(s.GetFloat("Back", -1.0f), -1.0f);
         }},
        {"delete one key, keep the others",
         [](SettingsStore& s) {
             s.SetInt("Keep", 1);
             s.SetInt("Drop", 2);
             s.DeleteKey("Drop");
             // Deleting a key that was never set must leave the rest alone.
             s.DeleteKey("NeverThere");
         },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.GetInt("Keep"), 1);
             EXPECT_FALSE(s.HasKey("Drop"));
             EXPECT_EQ(s.GetInt("Drop", -1), -1);
         }},
        {"delete all, then new writes",
         [](SettingsStore& s) {
             s.SetInt("Old", 1);
             s.SetString("OldText", "x");
             // Order matters within one batch: the two writes before this call vanish, and the one
             // after it stays.
             s.DeleteAll();
             s.SetInt("IsRequiredToLogoutFB", 1);
         },
         [](const SettingsStore& s) {
             EXPECT_FALSE(s.HasKey("Old"));
             EXPECT_FALSE(s.HasKey("OldText"));
             EXPECT_EQ(s.GetInt("IsRequiredToLogoutFB"), 1);
         }},
    };
}

TEST(MemorySettings, TypedCases) {
    for (const TypedCase& c : TypedCases()) {
        // Adds the case name to any failure message, since all cases share the same lines of test
        // code.
        SCOPED_TRACE(c.name);
        MemorySettings store;
        c.write(store);
        c.check(store);
    }
}

using SqliteSettingsTest = SettingsFolder;

// Each case is checked as written (reads see writes at once), after a commit, and after a
// reopen that reads only what reached the file.
TEST_F(SqliteSettingsTest, TypedCasesSurviveCommitAndReopen) {
    int n = 0;
    for (const TypedCase& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, typed-0.db, typed-1.db and so on, so no case finds
        // keys written by another.
        const fs::path file = root_ / ("typed-" + std::to_string(n++) + ".db");
        {
            SqliteSettings store(file);
            ASSERT_TRUE(store.Status().persistent) << store.Status().message;
            c.write(store);
            c.check(store);
            store.Commit();
            EXPECT_FALSE(store.HasPendingWrites());
            c.check(store);
        }
        // The first store was destroyed at the end of the block, so whatever this one returns was
        // read from the file.
        SqliteSettings reopened(file);
        EXPECT_TRUE(reopened.Status().message.empty()) << reopened.Status().message;
        c.check(reopened);
    }
}

TEST_F(SqliteSettingsTest, SaveAtCloseStoresWhatWasNeverCommitted) {
    {
        SqliteSettings store(file_);
        store.SetInt("Coins", 10);
        store.SetFloat("Music", 0.5f);
        store.SetString("Name", "Ann");
    }
    // No Commit was called above. The first store's destructor has to write the three values for
    // them to be found here.
    SqliteSettings store(file_);
    EXPECT_EQ(store.GetInt("Coins"), 10);
    EXPECT_EQ(store.GetFloat("Music"), 0.5f);
    EXPECT_EQ(store.GetString("Name"), "Ann");
}

TEST_F(SqliteSettingsTest, WritesReachTheFileOnlyAtCommit) {
    SqliteSettings store(file_);
    store.SetInt("Level", 4);
    store.Commit();
    RawDatabase raw(file_);
    ASSERT_EQ(raw.Value("Level"), "4");

    store.SetInt("Level", 5);
    store.SetString("Note", "hi");
    store.DeleteKey("Level");
    store.SetInt("Level", 6);
    // Set, delete and set again on one key: the last write wins for reads, while the file still
    // says 4.
    EXPECT_EQ(store.GetInt("Level"), 6);
    EXPECT_EQ(raw.Value("Level"), "4") << "before the commit the file still has the old value";
    EXPECT_EQ(raw.Value("Note"), std::nullopt);

    store.Commit();
    EXPECT_EQ(raw.Value("Level"), "6");
    EXPECT_EQ(raw.Value("Note"), "hi");

    // Delete-all is batched the same way.
    store.DeleteAll();
    store.SetInt("Fresh", 1);
    // The two rows are Level and Note. Neither the delete-all nor the new key has touched the file
    // yet.
    EXPECT_EQ(raw.Rows(), 2);
    store.Commit();
    EXPECT_EQ(raw.Rows(), 1);
    EXPECT_EQ(raw.Value("Fresh"), "1");

    // Writing what is already stored leaves nothing to commit.
    store.SetInt("Fresh", 1);
    // Deleting an absent key changes nothing either, so it must not count as a pending write.
    store.DeleteKey("Missing");
    EXPECT_FALSE(store.HasPendingWrites());
}

// The process dies without destructors right after a commit: what was committed is there,
// what was written after the last commit is not, and the file opens cleanly.
TEST_F(SqliteSettingsTest, CommittedWritesSurviveAProcessCrash) {
    struct Death {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*die)();
    };
    const std::vector<Death> deaths = {
        {"_exit", [] { _exit(0); }},
        {"abort",
         [] {
             // Restores the default action, so abort ends the child without running a handler
             // installed earlier in the process.
             std::signal(SIGABRT, SIG_DFL);
             std::abort();
         }},
        {"SIGKILL", [] { kill(getpid(), SIGKILL); }},
    };
    int n = 0;
    for (const Death& death : deaths) {
        SCOPED_TRACE(death.name);
        const fs::path file = root_ / ("crash-" + std::to_string(n++) + ".db");
        {
            // Closed again before the fork. SQLite connections must not be carried into a child
            // process, so parent and child each open their own.
            SqliteSettings before(file);
            before.SetString("Old", "kept");
            before.SetInt("Gone", 1);
        }
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* store = new SqliteSettings(file);  // never destroyed: no Save, no close
            store->SetInt("Coins", 250);
            store->SetFloat("Speed", 1.25f);
            store->DeleteKey("Gone");
            store->Commit();
            store->SetInt("AfterCommit", 1);
            // Each of these ends the child on the spot, so it never goes on into the loop or the
            // checks meant for the parent.
            death.die();
        }
        int status = 0;
        // Waits until the child is dead, and its file locks released, before the file is opened
        // again.
        waitpid(child, &status, 0);

        SqliteSettings after(file);
        EXPECT_TRUE(after.Status().message.empty()) << after.Status().message;
        EXPECT_EQ(after.GetString("Old"), "kept");
        EXPECT_EQ(after.GetInt("Coins"), 250);
        EXPECT_EQ(after.GetFloat("Speed"), 1.25f);
        EXPECT_FALSE(after.HasKey("Gone"));
        // Written after the child's last Commit and lost with its memory, which is the expected
        // limit of what a crash may cost.
        EXPECT_FALSE(after.HasKey("AfterCommit"));
    }
}

std::string ReadAll(const fs::path& file) {
    return FileSystem::ReadText(file).value;
}

// A file that is not a usable settings database is moved aside byte for byte, the store
// starts fresh and persists again.
TEST_F(SqliteSettingsTest, DamagedFileIsMovedAsideAndAFreshOneStarted) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Writes 500 values of 200 characters, 100,000 bytes in all, so the file spans many pages and
    // the damage below lands in real data. The store saves them when it closes at the end of the
    // call.
    auto validDatabase = [](const fs::path& file) {
        SqliteSettings store(file);
        for (int i = 0; i < 500; ++i)
            store.SetString("key" + std::to_string(i), std::string(200, 'x'));
    };
    const std::vector<Damage> damages = {
        {"garbage text",
         [](const fs::path& f) { FileSystem::WriteText(f, "this is not a database at all"); }},
        {"garbage the size of a page",
         [](const fs::path& f) { FileSystem::WriteText(f, std::string(4096, '\x5a')); }},
        {"torn: a valid database cut off mid-page",
         [&](const fs::path& f) {
             validDatabase(f);
             // Half the size alone could fall on a page boundary; the extra 100 bytes put the cut
             // inside a page.
             fs::resize_file(f, fs::file_size(f) / 2 + 100);
         }},
        {"valid header, pages overwritten",
         [&](const fs::path& f) {
             validDatabase(f);
             std::string bytes = ReadAll(f);
             // Starts at offset 4112, so the first 4096 bytes with the SQLite header stay intact,
             // then spoils each seventh byte: 4112, 4119, 4126 and so on. The file still looks
             // like a database until its pages are read.
             for (std::size_t i = 4096 + 16; i < bytes.size(); i += 7)
                 bytes[i] = '\xff';
             FileSystem::WriteText(f, bytes);
         }},
        {"another program's database",
         [](const fs::path& f) {
             RawDatabase raw(f);
             // A sound SQLite file with a table of the same name, but without the key and value
             // columns that a settings store uses.
             raw.Exec("CREATE TABLE settings(name TEXT, colour TEXT)");
             raw.Exec("INSERT INTO settings VALUES('theirs', 'blue')");
         }},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path file = root_ / ("damaged-" + std::to_string(n++) + ".db");
        damage.make(file);
        // Read before any store opens the file, as the reference for the comparison with the moved
        // copy.
        const std::string original = ReadAll(file);
        {
            SqliteSettings store(file);
            SettingsStatus status = store.Status();
            EXPECT_TRUE(status.persistent);
            EXPECT_NE(status.message.find("damaged"), std::string::npos) << status.message;
            ASSERT_FALSE(status.movedAsideTo.empty());
            EXPECT_NE(status.message.find(status.movedAsideTo), std::string::npos);
            EXPECT_EQ(fs::path(status.movedAsideTo).parent_path(), root_);
            // Compared with == inside EXPECT_TRUE, so a mismatch does not print two whole database
            // files.
            EXPECT_TRUE(ReadAll(status.movedAsideTo) == original) << "kept byte for byte";
            EXPECT_EQ(store.GetInt("key1", -1), -1) << "starts on defaults";
            store.SetInt("NewProgress", 7);
        }
        SqliteSettings reopened(file);
        // The replacement file is in order, so the second opening has nothing to report and finds
        // the value saved at close.
        EXPECT_TRUE(reopened.Status().message.empty()) << reopened.Status().message;
        EXPECT_EQ(reopened.GetInt("NewProgress"), 7);
    }
}

TEST_F(SqliteSettingsTest, LockedDatabaseIsLeftUntouchedAndTheSessionRunsInMemory) {
    {
        SqliteSettings store(file_);
        store.SetInt("Coins", 99);
    }
    RawDatabase holder(file_);
    // In this mode a connection keeps its file locks instead of giving them up when a transaction
    // ends, so the store stays shut out.
    ASSERT_TRUE(holder.Exec("PRAGMA locking_mode=EXCLUSIVE"));
    ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
    // Writes the row back unchanged: the holder has a real write under way, while the value stays
    // 99 for the last check.
    ASSERT_TRUE(holder.Exec("UPDATE settings SET value = value WHERE key = 'Coins'"));
    // Listed only after the holder has its locks, because its transaction may itself put a journal
    // file beside the database.
    const std::vector<fs::path> filesBefore = FilesBeside();
    {
        SqliteSettings store(file_);
        SettingsStatus status = store.Status();
        EXPECT_FALSE(status.persistent);
        EXPECT_NE(status.message.find("locked"), std::string::npos) << status.message;
        EXPECT_TRUE(status.movedAsideTo.empty());
        // The default comes back rather than 99, since nothing could be read from the locked file.
        EXPECT_EQ(store.GetInt("Coins", -1), -1) << "runs on defaults";
        store.SetInt("Coins", 1);
        EXPECT_EQ(store.GetInt("Coins"), 1) << "still works in memory";
        // The strongest write there is: if it leaked through to the file, the 99 expected at the
        // end would be gone.
        store.DeleteAll();
        store.Commit();
        store.Save();
    }
    EXPECT_EQ(FilesBeside(), filesBefore);
    ASSERT_TRUE(holder.Exec("COMMIT"));
    // Read through the holder itself, which still keeps its exclusive lock after the COMMIT.
    EXPECT_EQ(holder.Value("Coins"), "99");
}

TEST_F(SqliteSettingsTest, FailedCommitKeepsWritesPendingAndRetries) {
    SqliteSettings store(file_);
    store.SetInt("Before", 1);
    store.Commit();

    // Held by pointer so that it can be closed in the middle of the test, before the retry.
    auto holder = std::make_unique<RawDatabase>(file_);
    ASSERT_TRUE(holder->Exec("BEGIN IMMEDIATE"));  // holds the write lock
    store.SetInt("During", 2);
    store.DeleteKey("Before");
    store.Commit();
    SettingsStatus status = store.Status();
    // A failed commit does not turn the store into a memory-only one; it stays persistent and
    // reports the failure separately.
    EXPECT_TRUE(status.persistent);
    EXPECT_TRUE(status.commitFailing);
    EXPECT_FALSE(status.message.empty());
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_EQ(store.GetInt("During"), 2) << "pending writes stay readable";
    store.Commit();  // still locked: fails again, nothing lost
    EXPECT_TRUE(store.HasPendingWrites());

    ASSERT_TRUE(holder->Exec("ROLLBACK"));
    holder.reset();
    store.Save();  // Save retries at once, whatever the spacing of end-of-frame retries
    EXPECT_FALSE(store.HasPendingWrites());
    EXPECT_FALSE(store.Status().commitFailing);
    EXPECT_TRUE(store.Status().message.empty()) << store.Status().message;

    RawDatabase raw(file_);
    // Both changes made while the lock was held arrive together, the new key and the deletion.
    EXPECT_EQ(raw.Value("During"), "2");
    EXPECT_EQ(raw.Value("Before"), std::nullopt);
}

TEST_F(SqliteSettingsTest, UnwritableLocationRunsInMemory) {
    struct Place {
        const char* name;
        // Prepares the obstacle under the given root and returns the path that the store is then
        // asked to open.
        std::function<fs::path(const fs::path& root)> make;
    };
    const std::vector<Place> places = {
        {"a file where its folder should be",
         [](const fs::path& root) {
             // A plain file takes the folder's name, so neither the folder nor a database below it
             // can be created.
             FileSystem::WriteText(root / "plain", "x");
             return root / "plain" / "settings.db";
         }},
        {"the database path is a folder",
         [](const fs::path& root) {
             FileSystem::CreateFolder(root / "folder.db");
             return root / "folder.db";
         }},
        {"a read-only folder",
         [](const fs::path& root) {
             fs::create_directory(root / "readonly");
             // Read and execute without write: the folder can be entered and listed, but no file
             // can be created in it.
             fs::permissions(root / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
             return root / "readonly" / "settings.db";
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const fs::path file = place.make(root_);
        // Permission bits do not stop a privileged user such as root. For such a user the store
        // would open normally, so the case is skipped.
        if (std::string(place.name) == "a read-only folder" &&
            access(file.parent_path().c_str(), W_OK) == 0) {
            // Gives the permissions back before leaving the case, so that TearDown can remove the
            // folder.
            fs::permissions(file.parent_path(), fs::perms::owner_all);
            std::printf("skipping '%s': this user may write anywhere\n", place.name);
            continue;
        }
        SqliteSettings store(file);
        EXPECT_FALSE(store.Status().persistent);
        // The message has to name the path, so that a user can tell which location failed.
        EXPECT_NE(store.Status().message.find(file.native()), std::string::npos)
            << store.Status().message;
        store.SetString("Name", "Bo");
        store.Commit();
        store.Save();
        EXPECT_EQ(store.GetString("Name"), "Bo");
        // Undoes the read-only case for TearDown; the other places get the same call, which they
        // do not depend on.
        fs::permissions(file.parent_path(), fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace engine
