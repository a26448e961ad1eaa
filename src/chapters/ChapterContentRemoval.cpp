/*
 * Deletes the folders of the requested levels and adds up the storage this gave back. The content
 * folder is listed once and its folders are grouped by level number; each requested level is then
 * looked up in that grouping and its folders go one by one through
 * ContentFolders::RemoveLevelFolder. A folder is measured before its deletion, because its size
 * can no longer be read afterwards. A folder that fails to go is logged and the loop carries on
 * with the next.
 */
#include "chapters/ChapterContentRemoval.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

#include "chapters/ContentFolders.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace spotdiff {

namespace {

// Bytes of the regular files under `folder`, links not followed.
std::int64_t BytesUnder(const fs::path& folder) {
    std::int64_t total = 0;
    std::error_code error;
    // A folder that no longer exists sets `error` here, so the loop never starts and the total is
    // 0. RemoveListed relies on this when it measures what a failed removal left behind.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code statusError;
        // The status is that of the entry itself, so a link to a file is not a regular file and
        // adds nothing.
        const fs::file_status status = walk->symlink_status(statusError);
        if (statusError || !fs::is_regular_file(status))
            continue;
        std::error_code sizeError;
        const std::uintmax_t size = walk->file_size(sizeError);
        if (!sizeError)
            total += static_cast<std::int64_t>(size);
    }
    return total;
}

}  // namespace

ChapterContentRemoval::ChapterContentRemoval(fs::path dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

ChapterContentRemoval::Outcome ChapterContentRemoval::RemoveListed(
    const std::vector<int>& levels) const {
    Outcome outcome;
    const ContentFolders folders(dataFolder_);
    if (levels.empty() || !folders.HasRoot() || !engine::FileSystem::FolderExists(folders.Root()))
        return outcome;
    const auto listed = engine::FileSystem::ListFolders(folders.Root(), engine::ListOrder::ByName);
    if (!listed) {
        engine::LogWarning("ChapterContentRemoval")
            << "the content folder cannot be listed: " << listed.message;
        return outcome;
    }
    std::map<int, std::vector<fs::path>> byLevel;
    for (const fs::path& folder : listed.value) {
        const int level = ContentFolders::LevelNumberOf(folder.filename().string());
        // Names that do not start with a number read as 0 and stay out of the map, so they can
        // never be deleted here. "51" and "51_nm" both land under 51.
        if (level > 0)
            byLevel[level].push_back(folder);
    }
    for (const int level : levels) {
        const auto found = byLevel.find(level);
        if (found == byLevel.end())
            continue;
        bool removed = false;
        for (const fs::path& folder : found->second) {
            const std::int64_t bytes = BytesUnder(folder);
            const engine::FileResult result = folders.RemoveLevelFolder(folder);
            if (result) {
                outcome.freedBytes += bytes;
                removed = true;
                continue;
            }
            // A removal that stopped half-way has still taken files: what went is counted, and
            // the level, no longer whole, counts as removed so it is fetched again.
            const std::int64_t left = BytesUnder(folder);
            engine::LogWarning("ChapterContentRemoval")
                << "level " << level << " keeps its folder: " << result.message;
            // With 5000 bytes before and 2000 left, 3000 are counted. The second test catches a
            // folder that held no bytes: the sizes are equal, yet the folder is gone.
            if (left < bytes || !engine::FileSystem::FolderExists(folder)) {
                outcome.freedBytes += bytes - left;
                removed = true;
            }
        }
        // Added once per level, however many folders it had, and in the order of `levels`.
        if (removed)
            outcome.removedLevels.push_back(level);
    }
    return outcome;
}

}  // namespace spotdiff
