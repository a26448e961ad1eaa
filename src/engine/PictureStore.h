#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Picture.h"
#include "engine/Result.h"

namespace engine {

// Why the store gave no picture or listing.
enum class PictureError {
    None,
    InvalidPath,  // empty, absolute, a "\\" or NUL, an empty, "." or ".." segment
    NotFound,     // in no search root and not registered
    Unreadable,   // the file could not be read
    Undecodable,  // the file is no picture the codecs read (the message says why)
};

// A shared picture from the store (never null on success), or the reason there is none.
using PictureLookup = Result<std::shared_ptr<const Picture>, PictureError>;

// The contents of one resource folder: its pictures and its first text file.
struct FolderContents {
    std::vector<std::shared_ptr<const Picture>> pictures;
    bool hasText = false;
    std::string textName;  // file name without extension, as stored on disk
    std::string text;      // contents, a leading UTF-8 byte-order mark removed
};
using FolderListing = Result<FolderContents, PictureError>;

// Packaged pictures by resource path: "ui/panel" is <root>/ui/panel.png, .jpg or .jpeg (tried
// in that order) in the first search root that has one. The constructor's root is searched
// first, then the roots added later, in the order added. Paths are "/"-separated and relative;
// a final segment that already ends in .png, .jpg or .jpeg names that file exactly. Segments
// match exactly first and otherwise ignoring ASCII case, so a path cased differently from the
// file still resolves. Pictures registered in memory take precedence over files.
//
// A loaded picture is decoded once and then shared: every later lookup of the same file
// (with or without extension, in any case) returns the same object until ClearCache. Failed
// lookups are not remembered, so a file that appears later is found. Pictures are named after
// their file name without extension, in lower case. A path found once is answered from memory
// until ClearCache, without searching the folders again (packaged resources do not change
// while the game runs; a layout opened often looks the same sprites up each time). Main loop
// only.
class PictureStore {
  public:
    explicit PictureStore(std::filesystem::path resourcesRoot);

    void AddSearchRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& SearchRoots() const { return roots_; }

    PictureLookup Load(std::string_view path);

    // Makes `picture` the one found at `path` (an extension on the last segment is ignored),
    // replacing any earlier registration there. The overload taking a value names an unnamed
    // picture after the last segment. An invalid path is refused: the first returns null,
    // the second false.
    std::shared_ptr<const Picture> Register(std::string_view path, Picture picture);
    bool Register(std::string_view path, std::shared_ptr<const Picture> picture);
    // Returns whether something was registered there.
    bool Unregister(std::string_view path);

    // Every picture directly in the folder, across all search roots and registrations, in
    // ascending order of lower-case file name (a name found in an earlier root hides the same
    // name in a later one; a registration hides a file of the same name), plus the first text
    // file (.txt, .json, .xml, .csv, .bytes, .yaml) in the same order. "" is the root
    // folder. A folder found nowhere is an error, and so is a picture in it that fails to
    // decode, naming the file; an existing empty folder is an empty listing.
    FolderListing ListFolder(std::string_view folder);

    // Forgets decoded files (holders keep theirs); registrations stay.
    void ClearCache() {
        cache_.clear();
        found_.clear();
    }
    std::size_t CachedCount() const { return cache_.size(); }

  private:
    PictureLookup LoadFile(const std::filesystem::path& file);

    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::shared_ptr<const Picture>> cache_;       // by file path
    std::map<std::string, std::shared_ptr<const Picture>> registered_;  // by lower-case path
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> found_;  // by path asked
};

}  // namespace engine
