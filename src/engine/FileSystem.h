#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace engine {

// What went wrong with a file call.
enum class FileError {
    None,
    NotFound,       // the file or folder (or a folder on the way to it) does not exist
    AlreadyExists,  // the destination of a move or an exclusive create is taken
    AccessDenied,   // permissions, a read-only file system
    InvalidPath,    // empty, contains a NUL, names no file, a file where a folder must be
    NotAFile,       // a folder was found where a file was expected
    NotAFolder,     // a file was found where a folder was expected
    NotEmpty,       // a folder to remove still has entries
    NoSpace,        // the disk or the quota is full
    IoError,        // anything else the system reported
};

// "NotFound", "AccessDenied", ...
std::string_view FileErrorName(FileError error);

// Outcome of a file call: success, or the kind of failure and a message that names the
// operation, the path and the system's reason. A call that gives a value answers
// `Result<T, FileError>`, whose `value` is default-constructed on failure.
using FileResult = Status<FileError>;

enum class ListOrder {
    FileSystem,  // the order the directory listing gives (not stable across file systems)
    ByName,      // sorted by file name, byte-wise
};

// The points of an atomic write where a test may inject a failure.
enum class WriteStep {
    BeforeSync,    // all bytes are in the temporary file, not yet flushed to disk
    BeforeRename,  // the temporary file is flushed and closed, the target is untouched
};

// File and folder operations on the local disk. No call throws; each says what happened.
//
// Writes are atomic: the bytes go to a temporary file in the target's folder (named
// ".<name>.tmp-<process>-<n>"), which is flushed to disk and then renamed over the target,
// and the folder is flushed so the rename itself survives a power cut. A crash therefore
// leaves either the old file or the new one, never a torn mix; at worst a stray temporary
// file stays behind. The replaced file keeps its permission bits; a symbolic link at the
// target is replaced by a regular file rather than followed.
class FileSystem {
  public:
    using Path = std::filesystem::path;

    // True for an existing regular file (or a link to one). Any failure to tell reads as no.
    static bool FileExists(const Path& path);
    static Result<std::vector<std::uint8_t>, FileError> ReadBytes(const Path& path);
    // The file's bytes as UTF-8 text, a leading byte-order mark removed. The bytes are not
    // validated: a stray invalid sequence is handed over as it is rather than refused.
    static Result<std::string, FileError> ReadText(const Path& path);
    // Creates or replaces the file, atomically. The folder must exist.
    static FileResult WriteBytes(const Path& path, std::span<const std::uint8_t> bytes);
    // As WriteBytes with the text's bytes; no byte-order mark is written.
    static FileResult WriteText(const Path& path, std::string_view text);
    // A missing file is NotFound; a folder is NotAFile and is left alone.
    static FileResult DeleteFile(const Path& path);
    static Result<std::uint64_t, FileError> Length(const Path& path);
    // Renames a file; fails with AlreadyExists rather than replace an existing destination.
    static FileResult MoveFile(const Path& from, const Path& to);

    static bool FolderExists(const Path& path);
    // Creates the folder and any missing parents; an existing folder is success.
    static FileResult CreateFolder(const Path& path);
    // Deletes the folder with everything inside it (links inside are removed, not followed).
    static FileResult DeleteFolder(const Path& path);
    // Removes the folder only when it is empty (NotEmpty otherwise).
    static FileResult RemoveEmptyFolder(const Path& path);
    // Renames a folder; fails with AlreadyExists rather than replace an existing destination.
    static FileResult MoveFolder(const Path& from, const Path& to);
    // Full paths of the sub-folders / regular files directly inside `folder` (links count as
    // what they point to; anything else, such as sockets, is in neither list).
    static Result<std::vector<Path>, FileError> ListFolders(
        const Path& folder, ListOrder order = ListOrder::FileSystem);
    // The names of the sub-folders directly inside `folder`, as ListFolders finds them, sorted
    // byte-wise: one read of the folder, without a path made for each entry.
    static Result<std::vector<std::string>, FileError> ListFolderNames(const Path& folder);
    static Result<std::vector<Path>, FileError> ListFiles(const Path& folder,
                                                          ListOrder order = ListOrder::FileSystem);
    // Deletes the temporary files that atomic writes of processes no longer running left in
    // `folder` (".<name>.tmp-<process>-<n>", when the process was killed before its rename).
    // Those of this process and of live processes are writes still under way and are kept;
    // anything not named exactly so is never touched. Gives how many were deleted.
    static Result<int, FileError> RemoveStrayTemporaries(const Path& folder);
    // Creates a new, empty folder "<prefix>XXXXXX" inside `parent` with a unique name.
    static Result<Path, FileError> CreateUniqueFolder(const Path& parent, std::string_view prefix);

    // The local path of a "file://" address: "file:///a/b%20c" and "file://localhost/a/b c"
    // both give "/a/b c". Valid %XX escapes are decoded and anything else is kept as written,
    // since such addresses are often built by pasting a raw path after "file:///". Another
    // scheme or host, a relative path or an escaped NUL is InvalidPath.
    static Result<Path, FileError> PathFromFileUrl(std::string_view url);
    // "file://" + the absolute path, with bytes outside the unreserved set and "/" escaped.
    static std::string FileUrlFromPath(const Path& path);

    // Test hook, this thread only: called at each WriteStep of an atomic write; returning
    // true makes that write fail there as an IoError, as a crash or a full disk would. Returns
    // the previous hook; pass an empty function to remove it.
    using WriteFaultHook = std::function<bool(WriteStep step, const Path& temporary)>;
    static WriteFaultHook SetWriteFaultHookForTest(WriteFaultHook hook);
};

}  // namespace engine
