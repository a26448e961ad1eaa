/*
 * Checks how Paths chooses the data, cache and resource folders from environment variables, the
 * program's location and a source-tree fallback, and which entries of the data folder count as the
 * engine's own. The resolution tests hand Paths a lookup function built from a map, so they need
 * no real variables to be set. Tests that touch the disk use a fixture that makes a unique
 * temporary folder for each of them and deletes it afterwards. Only the FromEnvironment test
 * changes the process environment, through a guard that restores it at the end of the scope.
 */
#include "engine/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/SqliteSettings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PathsTest : public testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with an empty root_.
    void SetUp() override {
        Result<fs::path, FileError> made =
            FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "spotdiff-paths-");
        ASSERT_TRUE(made) << made.message;
        root_ = made.value;
    }
    void TearDown() override { FileSystem::DeleteFolder(root_); }

    fs::path root_;
};

// Builds a lookup over a fixed map, which is moved into the lambda so that the returned function
// owns its values. An absent name gives nullopt, while a name mapped to "" gives an empty string,
// so a case can tell unset from empty.
Paths::Environment Env(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto it = values.find(std::string(name));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

// Sets a process environment variable for one scope and puts the old value back.
class ScopedVariable {
  public:
    // The old value is copied into a std::string before setenv, because the pointer from getenv
    // may stop being valid once the variable changes. The name is kept as a bare pointer and must
    // outlive the guard; the callers pass string literals.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed, not set to empty, so later tests find the
    // same state as earlier ones.
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, UserFoldersFollowTheEnvironment) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        const char* data;
        const char* cache;
    };
    // The trailing slash in "/xdg/cache/" must leave no extra separator in the result. XDG bases
    // get "spotdiff" appended, while the SPOTDIFF_ overrides are expected back exactly as given.
    const std::vector<Case> cases = {
        {"defaults under home",
         {{"HOME", "/home/u"}},
         "/home/u/.local/share/spotdiff",
         "/home/u/.cache/spotdiff"},
        {"XDG bases",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CACHE_HOME", "/xdg/cache/"}},
         "/xdg/data/spotdiff",
         "/xdg/cache/spotdiff"},
        {"relative or empty XDG values are ignored",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_CACHE_HOME", ""}},
         "/home/u/.local/share/spotdiff",
         "/home/u/.cache/spotdiff"},
        {"overrides win over XDG",
         {{"HOME", "/home/u"},
          {"XDG_DATA_HOME", "/xdg/data"},
          {"SPOTDIFF_DATA_DIR", "/games/save"},
          {"SPOTDIFF_CACHE_DIR", "/games/tmp"}},
         "/games/save",
         "/games/tmp"},
        {"an empty override is unset",
         {{"HOME", "/home/u"}, {"SPOTDIFF_DATA_DIR", ""}},
         "/home/u/.local/share/spotdiff",
         "/home/u/.cache/spotdiff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program path does not exist, so there is no assets folder beside it and Resources
        // must return the third argument.
        Paths paths = Paths::Resolve(Env(c.env), "/nonexistent/bin/spotdiff", "/src/assets");
        EXPECT_EQ(paths.Data(), fs::path(c.data));
        EXPECT_EQ(paths.Cache(), fs::path(c.cache));
        EXPECT_EQ(paths.Resources(), fs::path("/src/assets"));
    }
}

TEST(Paths, RelativeOverrideIsMadeAbsolute) {
    Paths paths = Paths::Resolve(Env({{"HOME", "/h"}, {"SPOTDIFF_DATA_DIR", "save"}}), {}, {});
    // The base folder is not fixed by the test, so only absoluteness and the last component are
    // compared.
    EXPECT_TRUE(paths.Data().is_absolute()) << paths.Data();
    EXPECT_EQ(paths.Data().filename(), "save");
}

TEST_F(PathsTest, ResourcesComeFromOverrideThenBesideTheProgramThenTheSourceTree) {
    const fs::path program = root_ / "bin" / "spotdiff";
    const fs::path besideProgram = root_ / "bin" / "assets";
    const Paths::Environment plain = Env({{"HOME", "/h"}});

    // The same call is made before and after bin/assets is created, so the changed answer can only
    // come from the folder now being there.
    EXPECT_EQ(Paths::Resolve(plain, program, "/src/assets").Resources(), "/src/assets");
    ASSERT_TRUE(FileSystem::CreateFolder(besideProgram));
    EXPECT_EQ(Paths::Resolve(plain, program, "/src/assets").Resources(), besideProgram);
    // The override wins although bin/assets exists by now.
    EXPECT_EQ(Paths::Resolve(Env({{"HOME", "/h"}, {"SPOTDIFF_ASSETS_DIR", "/packed"}}), program,
                             "/src/assets")
                  .Resources(),
              "/packed");
}

TEST_F(PathsTest, FromEnvironmentCreatesTheUserFolders) {
    const fs::path data = root_ / "deep" / "data";
    const fs::path cache = root_ / "deep" / "cache";
    // Both guards must be in place before FromEnvironment runs, or it would create the user's own
    // folders. The parent "deep" does not exist either, so nested creation is covered too.
    ScopedVariable dataOverride("SPOTDIFF_DATA_DIR", data.native());
    ScopedVariable cacheOverride("SPOTDIFF_CACHE_DIR", cache.native());
    Paths paths = Paths::FromEnvironment();

    EXPECT_EQ(paths.Data(), data);
    EXPECT_EQ(paths.Cache(), cache);
    EXPECT_TRUE(FileSystem::FolderExists(data));
    EXPECT_TRUE(FileSystem::FolderExists(paths.EngineFolder()));
    EXPECT_TRUE(FileSystem::FolderExists(cache));
    EXPECT_FALSE(paths.Resources().empty());
}

TEST_F(PathsTest, ForTestKeepsWritesInsideTheGivenRoot) {
    Paths paths = Paths::ForTest(root_);
    EXPECT_EQ(paths.Data(), root_ / "data");
    EXPECT_EQ(paths.Cache(), root_ / "cache");
    EXPECT_TRUE(FileSystem::FolderExists(paths.Data()));
    EXPECT_TRUE(FileSystem::FolderExists(paths.Cache()));
    EXPECT_NE(paths.Data(), paths.Cache());
    EXPECT_FALSE(paths.Resources().empty());
}

TEST_F(PathsTest, FoldersThatCannotBeCreatedAreReported) {
    // A regular file takes the place of a parent folder, so the data folder cannot be created even
    // by root, which a test based on permissions could not promise.
    ASSERT_TRUE(FileSystem::WriteText(root_ / "blocker", "x"));
    Paths paths(root_ / "blocker" / "data", root_ / "cache", root_);
    FileResult created = paths.CreateFolders();
    EXPECT_EQ(created.error, FileError::NotAFolder);
    EXPECT_NE(created.message.find("blocker"), std::string::npos) << created.message;
}

// A wipe of the player's data deletes every top-level file and every sub-folder the engine
// does not own; the settings database must come through it with the store still working.
TEST_F(PathsTest, WipeThatSparesEngineEntriesKeepsTheSettingsDatabase) {
    Paths paths = Paths::ForTest(root_);
    const fs::path settingsFile = paths.SettingsFile();
    // Takes the first component of the settings path relative to the data folder: a path such as
    // x/y/z.db would give x. It must be the engine folder, because that is the entry the wipe
    // below spares.
    ASSERT_EQ(settingsFile.lexically_relative(paths.Data()).begin()->string(),
              paths.EngineFolder().filename().string());
    EXPECT_TRUE(Paths::IsEngineOwned(paths.EngineFolder()));
    EXPECT_FALSE(Paths::IsEngineOwned(paths.Data() / "player.xml"));
    EXPECT_FALSE(Paths::IsEngineOwned(paths.Data() / "Levels"));

    // The store stays open across the wipe, so the later commits go through an object opened
    // before anything was deleted.
    SqliteSettings store(settingsFile);
    ASSERT_TRUE(store.Status().persistent) << store.Status().message;
    store.SetInt("Coins", 5);
    store.Commit();
    ASSERT_TRUE(FileSystem::WriteText(paths.Data() / "player.xml", "<p/>"));
    ASSERT_TRUE(FileSystem::CreateFolder(paths.Data() / "Levels" / "1"));

    // Folders are filtered by ownership but files are not, so a database lying directly in the
    // data folder would be lost.
    for (const fs::path& folder : FileSystem::ListFolders(paths.Data()).value) {
        if (!Paths::IsEngineOwned(folder)) {
            ASSERT_TRUE(FileSystem::DeleteFolder(folder));
        }
    }
    for (const fs::path& file : FileSystem::ListFiles(paths.Data()).value)
        ASSERT_TRUE(FileSystem::DeleteFile(file));
    store.DeleteAll();
    store.SetInt("IsRequiredToLogoutFB", 1);
    store.Commit();

    EXPECT_FALSE(FileSystem::FileExists(paths.Data() / "player.xml"));
    EXPECT_FALSE(FileSystem::FolderExists(paths.Data() / "Levels"));
    EXPECT_TRUE(FileSystem::FileExists(settingsFile));
    EXPECT_TRUE(store.Status().message.empty()) << store.Status().message;
    // A second store on the same file shows what reached the disk, not what the first one holds in
    // memory.
    SqliteSettings reopened(settingsFile);
    EXPECT_FALSE(reopened.HasKey("Coins"));
    EXPECT_EQ(reopened.GetInt("IsRequiredToLogoutFB"), 1);
}

}  // namespace
}  // namespace engine
