/*
 * Works out where the game's data, cache and resource folders lie and creates the writable ones.
 * The two user folders go through UserFolder and the resources through ResolveResources, each
 * trying its sources in order and taking the first usable one. Variables are read through a
 * passed-in function, so the same rules run on the process environment or on a supplied one.
 * Folder creation is a separate step that FromEnvironment and ForTest perform and Resolve does
 * not.
 */
#include "engine/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/Log.h"

#ifndef SPOT_SOURCE_ASSETS
#define SPOT_SOURCE_ASSETS ""
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppFolder = "spotdiff";
constexpr std::string_view kEngineFolder = "engine";
constexpr std::string_view kSettingsFile = "settings.db";
constexpr std::array<std::string_view, 1> kEngineOwned = {kEngineFolder};

// An empty variable counts as unset, so the caller moves on to its next source.
std::optional<std::string> NonEmpty(const Paths::Environment& environment, std::string_view name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

// Returns the path as given when it cannot be made absolute. Normalising is purely textual, so the
// folder need not exist.
fs::path Absolute(const fs::path& path) {
    std::error_code code;
    fs::path absolute = fs::absolute(path, code);
    return code ? path : absolute.lexically_normal();
}

fs::path Home(const Paths::Environment& environment) {
    if (std::optional<std::string> home = NonEmpty(environment, "HOME"))
        return *home;
    // The strings in entry point into this buffer, so it must live until pw_dir has been copied
    // into the returned path.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, hence the separate test
    // of found.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    std::error_code code;
    fs::path temp = fs::temp_directory_path(code);
    // The user id keeps accounts that share one temporary folder apart.
    return (code ? fs::path("/tmp") : temp) / ("spotdiff-home-" + std::to_string(::getuid()));
}

// An explicit override wins; else "<XDG base>/spotdiff", where the XDG base-directory rules say a
// relative XDG value is invalid and must be ignored; else "<home>/<fallback>/spotdiff".
fs::path UserFolder(const Paths::Environment& environment, std::string_view overrideName,
                    std::string_view xdgName, std::string_view homeFallback) {
    if (std::optional<std::string> chosen = NonEmpty(environment, overrideName))
        return Absolute(*chosen);
    if (std::optional<std::string> xdg = NonEmpty(environment, xdgName)) {
        // /var/c gives /var/c/spotdiff, while a relative c falls through to the home folder. The
        // override above is used whole, with no spotdiff appended.
        fs::path base(*xdg);
        if (base.is_absolute())
            return base.lexically_normal() / kAppFolder;
    }
    return Home(environment) / homeFallback / kAppFolder;
}

std::optional<std::string> ProcessVariable(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

fs::path RunningProgram() {
    std::error_code code;
    fs::path exe = fs::read_symlink("/proc/self/exe", code);
    return code ? fs::path() : exe;
}

}  // namespace

Paths::Paths(Path data, Path cache, Path resources)
    : data_(std::move(data)), cache_(std::move(cache)), resources_(std::move(resources)) {}

Paths::Path Paths::ResolveResources(const Environment& environment, const Path& executable,
                                    const Path& sourceAssets) {
    // The override is not checked for existence, so a mistyped folder is returned rather than
    // replaced by a later source.
    if (std::optional<std::string> chosen = NonEmpty(environment, "SPOTDIFF_ASSETS_DIR"))
        return Absolute(*chosen);
    if (!executable.empty()) {
        Path beside = executable.parent_path() / "assets";
        if (FileSystem::FolderExists(beside))
            return beside;
        // An installed program: <prefix>/bin/spotdiff with <prefix>/share/spotdiff/assets.
        Path installed = executable.parent_path().parent_path() / "share/spotdiff/assets";
        if (FileSystem::FolderExists(installed))
            return installed;
    }
    return sourceAssets;
}

Paths Paths::Resolve(const Environment& environment, const Path& executable,
                     const Path& sourceAssets) {
    return Paths(UserFolder(environment, "SPOTDIFF_DATA_DIR", "XDG_DATA_HOME", ".local/share"),
                 UserFolder(environment, "SPOTDIFF_CACHE_DIR", "XDG_CACHE_HOME", ".cache"),
                 ResolveResources(environment, executable, sourceAssets));
}

Paths Paths::FromEnvironment() {
    Paths paths = Resolve(ProcessVariable, RunningProgram(), SPOT_SOURCE_ASSETS);
    if (FileResult created = paths.CreateFolders(); !created)
        LogError("Paths") << created.message;
    return paths;
}

Paths Paths::ForTest(const Path& root) {
    // The user-folder variables play no part here, but SPOTDIFF_ASSETS_DIR still applies to the
    // resources.
    Paths paths(root / "data", root / "cache",
                ResolveResources(ProcessVariable, RunningProgram(), SPOT_SOURCE_ASSETS));
    if (FileResult created = paths.CreateFolders(); !created)
        LogError("Paths") << created.message;
    return paths;
}

Paths::Path Paths::EngineFolder() const {
    return data_ / kEngineFolder;
}

Paths::Path Paths::SettingsFile() const {
    return EngineFolder() / kSettingsFile;
}

std::span<const std::string_view> Paths::EngineOwnedEntries() {
    return kEngineOwned;
}

bool Paths::IsEngineOwned(const Path& entry) {
    // Only the last component counts, with exact case. A path ending in a slash has an empty last
    // component and does not match.
    const std::string name = entry.filename().native();
    for (std::string_view owned : kEngineOwned)
        if (name == owned)
            return true;
    return false;
}

FileResult Paths::CreateFolders() const {
    // The data folder is not listed because it is the parent of the engine folder. The first
    // failure ends the loop, so the cache is not attempted after it.
    for (const Path& folder : {EngineFolder(), cache_})
        if (FileResult created = FileSystem::CreateFolder(folder); !created)
            return created;
    return {};
}

}  // namespace engine
