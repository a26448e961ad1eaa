/*
 * Turns level names into folders on disk and refuses those that would lead out of the content
 * folder. A name is first checked as text, because one with a separator in it would already form a
 * path elsewhere once joined to `root_`. The resulting path is then checked on disk by
 * LiesDirectlyInside, the last gate before FindLevelFolder hands a folder out or RemoveLevelFolder
 * deletes one. An empty `root_` stands for a run without a data folder and makes these methods
 * find and delete nothing.
 */
#include "chapters/ContentFolders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "play/LevelLayers.h"

namespace fs = std::filesystem;
using engine::FileSystem;

namespace spotdiff {

ContentFolders::ContentFolders(const fs::path& dataFolder)
    : root_(dataFolder.empty() ? fs::path() : dataFolder / kFolderName) {}

int ContentFolders::LevelNumberOf(std::string_view name) {
    const std::string_view number = name.substr(0, name.find('_'));
    return LevelLayers::ParseInt(number).value_or(0);
}

bool ContentFolders::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length is given because the set itself contains a NUL; without it the view would end
    // there and NUL would not be searched for.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string ContentFolders::WithoutModeTags(std::string_view name) {
    std::string plain(name);
    for (std::string_view tag : {"_nm", "_sm", "_rm", "_bm"})
        plain = LevelLayers::ReplaceAll(plain, tag, "");
    return plain;
}

bool ContentFolders::IsBrokenPictureName(std::string_view fileName) {
    constexpr std::string_view kMarker = "error";
    // The comparison below reads as many characters as the marker has, so a shorter name must be
    // turned away first.
    if (fileName.size() < kMarker.size())
        return false;
    return std::equal(kMarker.begin(), kMarker.end(), fileName.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

engine::Result<fs::path, ContentFolderError> ContentFolders::FindLevelFolder(
    std::string_view levelName) const {
    using Found = engine::Result<fs::path, ContentFolderError>;
    if (!IsPlainName(levelName)) {
        return Found::Failure(ContentFolderError::UnsafeName,
                              "level name \"" + std::string(levelName) +
                                  "\" is not a folder name; nothing is opened");
    }
    if (!HasRoot())
        return Found::Failure(ContentFolderError::NotFound,
                              "no content folder without a data folder");
    fs::path found;
    // An exact name wins over the search by number, so "75_H" is taken before "75_nm_H" when both
    // exist.
    if (const fs::path exact = root_ / std::string(levelName); FileSystem::FolderExists(exact)) {
        found = exact;
    } else if (const int levelNo = LevelNumberOf(levelName); levelNo >= 1) {
        // Both names are compared without tags, so a request for "75_sm_H" also matches a folder
        // "75_nm_H": each reduces to "75_H".
        const std::string plain = WithoutModeTags(levelName);
        const auto folders = FileSystem::ListFolders(root_, engine::ListOrder::ByName);
        for (const fs::path& folder : folders.value) {
            const std::string name = folder.filename().string();
            if (LevelNumberOf(name) == levelNo && WithoutModeTags(name) == plain) {
                found = folder;
                break;
            }
        }
    }
    if (found.empty()) {
        return Found::Failure(
            ContentFolderError::NotFound,
            "no content folder for level \"" + std::string(levelName) + "\" in " + root_.string());
    }
    // A folder with the right name can still be a link to some other place, which only resolving
    // it reveals.
    if (!LiesDirectlyInside(found)) {
        return Found::Failure(ContentFolderError::UnsafeName,
                              "content folder " + found.string() +
                                  " leads outside the content folder; nothing is opened");
    }
    return Found::Success(found);
}

engine::FileResult ContentFolders::RemoveLevelFolder(const fs::path& folder) const {
    const std::string name = folder.filename().string();
    // The parent is compared as written, so callers must pass a path built on Root(), such as one
    // from its listing. The content folder itself fails this test, as its parent is the data
    // folder.
    const bool plainChild = HasRoot() && IsPlainName(name) && folder.parent_path() == root_;
    if (!plainChild || !LiesDirectlyInside(folder)) {
        return {engine::FileError::InvalidPath, "refused to delete \"" + folder.string() +
                                                    "\": not a level folder inside " +
                                                    root_.string()};
    }
    return FileSystem::DeleteFolder(folder);
}

bool ContentFolders::LiesDirectlyInside(const fs::path& path) const {
    if (!HasRoot())
        return false;
    std::error_code error;
    // Both paths are resolved before they are compared; if the data folder were itself reached
    // through a link, a resolved child would never match the unresolved root. A path that cannot
    // be resolved counts as outside.
    const fs::path root = fs::weakly_canonical(root_, error);
    if (error)
        return false;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return !error && resolved.parent_path() == root && IsPlainName(resolved.filename().string());
}

}  // namespace spotdiff
