#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace spotdiff {

// Why a level archive was not unpacked.
enum class UnpackError {
    None,
    InvalidArgument,  // an empty path, or an archive name that is no level number
    Unreadable,       // not a zip archive, truncated, or an entry's data is broken
    UnsafePath,       // an entry names an absolute path, "..", "." or a "\", or an empty segment
    OtherLevel,       // an entry lies outside a folder of the archive's own level
    TooLarge,         // an entry, or the archive in all, declares more bytes than allowed
    Write,            // the working folder or a file in it could not be written
};

// Unpacks one level archive: a zip whose top level holds the level's content folder, named by
// the level's content name (1301_nm), with the layer document directly inside and the pictures
// in a sub-folder, in their normal byte order.
//
// Every entry is checked before anything is written, and one failing entry refuses the whole
// archive: its path must be relative, without "..", "." or empty segments and without "\"
// (so nothing can land outside the target folder); its first segment must be a folder of the
// archive's level (the part before the first "_" reads as the level number); and the declared
// sizes must stay within the limits, which also bound what is read. Folder entries are
// skipped; an entry's folder is the part of its path up to the last "/". The pictures, the
// files lying directly in a sub-folder of a level folder, are stored with their bytes reversed,
// as the content loader reads them; deeper files and the layer document keep theirs.
//
// A refused or failed archive leaves the target folder empty or missing; nothing outside it
// is touched. Synchronous; main loop.
class LevelArchiveUnpacker {
  public:
    struct Limits {
        std::uint64_t entryBytes = 64ull * 1024 * 1024;
        std::uint64_t totalBytes = 256ull * 1024 * 1024;
    };

    LevelArchiveUnpacker() = default;
    explicit LevelArchiveUnpacker(Limits limits) : limits_(limits) {}

    // The level number of an archive's file name ("1301.zip" and "1301" give 1301), or of a
    // folder name (the part before the first "_"); -1 when it does not read as one.
    static int LevelOfArchiveName(std::string_view fileName);
    static int LevelOfFolderName(std::string_view folderName);

    // Deletes `workFolder` with everything in it, makes it anew and extracts the archive
    // `bytes`, named `fileName` ("1301.zip"), into it as Extract does. Gives the names of the
    // level folders it made, in archive order.
    engine::Result<std::vector<std::string>, UnpackError> Unpack(
        std::span<const std::uint8_t> bytes, const std::string& fileName,
        const std::filesystem::path& workFolder) const;

    // Extracts the archive file `zipPath` into the existing folder `target`, the level taken
    // from the archive's file name, the pictures written reversed. Gives the level folders made.
    engine::Result<std::vector<std::string>, UnpackError> Extract(
        const std::filesystem::path& zipPath, const std::filesystem::path& target) const;

  private:
    // `bytes` are read where they lie; they outlive the call.
    engine::Result<std::vector<std::string>, UnpackError> ExtractBytes(
        std::span<const std::uint8_t> bytes, int levelNo,
        const std::filesystem::path& target) const;

    Limits limits_{};
};

// Reverses `bytes` in place, as a picture's bytes are stored: whole words are swapped from both
// ends, so the cost is that of a copy rather than a loop over single bytes. Any length and any
// start address.
void ReverseBytes(std::span<std::uint8_t> bytes);

}  // namespace spotdiff
