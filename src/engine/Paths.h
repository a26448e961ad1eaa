#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/FileSystem.h"

namespace engine {

// The three roots the game reads and writes under, kept apart:
// - data: the player's lasting files (records, progress, downloaded content) and, in its
//   own sub-folder, the engine's settings database;
// - cache: temporary files that may vanish between sessions;
// - resources: the packaged, read-only content.
//
// On the desktop the data folder is $XDG_DATA_HOME/spotdiff (~/.local/share/spotdiff when
// unset) and the cache $XDG_CACHE_HOME/spotdiff (~/.cache/spotdiff); SPOTDIFF_DATA_DIR and
// SPOTDIFF_CACHE_DIR override them. Resources come from SPOTDIFF_ASSETS_DIR, else the
// "assets" folder beside the running program, else the installed layout's
// "<program's folder>/../share/spotdiff/assets", else the source tree's assets.
class Paths {
  public:
    using Path = std::filesystem::path;
    // Reads one environment variable; nullopt when unset.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    Paths(Path data, Path cache, Path resources);

    // The roots for this process, with the data folder (and its engine sub-folder) and the
    // cache created when missing. A folder that cannot be created is reported in the log; the
    // roots are returned anyway, and whatever writes there fails with its own clear error
    // (the settings store then runs in memory).
    static Paths FromEnvironment();
    // The roots the rules above give for `environment`; touches nothing on disk, except
    // looking whether "<executable's folder>/assets" exists.
    static Paths Resolve(const Environment& environment, const Path& executable,
                         const Path& sourceAssets);
    // "<root>/data" and "<root>/cache", both created, and the process's resources: a test's
    // writes stay in its own temporary root while it reads the real packaged content.
    static Paths ForTest(const Path& root);

    const Path& Data() const { return data_; }
    const Path& Cache() const { return cache_; }
    const Path& Resources() const { return resources_; }

    // The engine's own sub-folder of the data folder.
    Path EngineFolder() const;
    // The settings database, inside the engine's sub-folder.
    Path SettingsFile() const;

    // Names of the top-level entries of the data folder that the engine keeps for itself. A
    // wipe of the player's data deletes the other sub-folders and every top-level file and
    // must spare these; the settings database lives in one of them so that the wipe cannot
    // delete it from under the open store (the wipe clears the store through DeleteAll).
    static std::span<const std::string_view> EngineOwnedEntries();
    // Whether `entry`, a direct child of the data folder, is one of them (by its name).
    static bool IsEngineOwned(const Path& entry);

    // Creates the data folder, its engine sub-folder and the cache folder when missing.
    FileResult CreateFolders() const;

  private:
    static Path ResolveResources(const Environment& environment, const Path& executable,
                                 const Path& sourceAssets);

    Path data_;
    Path cache_;
    Path resources_;
};

}  // namespace engine
