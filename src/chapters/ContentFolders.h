#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/FileSystem.h"
#include "engine/Result.h"

namespace spotdiff {

// Why a level's content folder could not be named.
enum class ContentFolderError {
    None,
    UnsafeName,  // empty, "." or "..", a path separator or NUL in it, or leading outside
    NotFound,    // no folder holds the level
};

// The content folders of the levels that are not built in: "<data>/LevelData/<content name>/"
// with the layer document directly inside and the pictures in sub-folders, each picture stored
// with its bytes in reverse order. A content name is the level number in decimal, at most one
// mode tag ("_nm", "_sm", "_bm", "_rm") and optionally "_H".
//
// Names reach this class from downloads, old app versions and the player's record, so every
// name is checked before it becomes a path: only a plain name directly inside the content
// folder is ever opened or removed, and the recursive removal refuses anything else.
class ContentFolders {
  public:
    static constexpr std::string_view kFolderName = "LevelData";

    // Without a data folder (a run that keeps the player's data in memory) there is no content
    // folder: Root() is empty, nothing is found and nothing is removed, so no path relative to
    // the current folder is ever opened.
    explicit ContentFolders(const std::filesystem::path& dataFolder);

    // "<data>/LevelData"; empty without a data folder.
    const std::filesystem::path& Root() const { return root_; }
    // Whether there is a content folder to look in (a data folder was given).
    bool HasRoot() const { return !root_.empty(); }

    // The level number of a content or folder name: the part before the first "_" (the whole
    // name without one) read as a decimal integer; 0 when it does not read as one.
    static int LevelNumberOf(std::string_view name);
    // A name that stands for one entry directly inside a folder: not empty, not "." or "..",
    // and without "/", "\" or NUL.
    static bool IsPlainName(std::string_view name);
    // The name without its mode tags: every "_nm", then "_sm", "_rm" and "_bm" removed; "_H"
    // stays.
    static std::string WithoutModeTags(std::string_view name);
    // A picture file the writers marked broken: its name begins with "error" in any case
    // ("error_3.png"). A picture that merely holds the word ("terror.png") is a picture.
    static bool IsBrokenPictureName(std::string_view fileName);

    // The folder holding the content of `levelName`: the folder of exactly that name, else the
    // first folder (by name) of the same level number whose name without mode tags is the
    // same: the index removes the tags of early chapters for players on the newer level
    // difficulty while the folder on disk keeps them ("75_H" finds "75_nm_H"). A name that is
    // not plain, or a folder that leads outside the content folder, is UnsafeName.
    engine::Result<std::filesystem::path, ContentFolderError> FindLevelFolder(
        std::string_view levelName) const;

    // Deletes `folder` with everything in it, only when it is a plain-named folder directly
    // inside the content folder that does not lead elsewhere; anything else (an empty name,
    // the content folder itself, a path outside it) is refused as InvalidPath and nothing is
    // touched.
    engine::FileResult RemoveLevelFolder(const std::filesystem::path& folder) const;

  private:
    // True when `path`, links resolved, lies directly inside the content folder.
    bool LiesDirectlyInside(const std::filesystem::path& path) const;

    std::filesystem::path root_;
};

}  // namespace spotdiff
