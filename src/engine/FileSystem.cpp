/*
 * Carries out file and folder calls with POSIX functions and std::filesystem, and turns each
 * failure into an error kind plus a message. A path is checked by Usable before the disk is
 * touched; then writes go through AtomicWrite, reads through ReadWhole, moves through MoveEntry,
 * and path listings through List. RemoveStrayTemporaries depends on the exact name format
 * AtomicWrite gives its temporary files, so the two must change together. State kept between calls
 * is the process-wide name counter and one fault hook per thread. Since errno is overwritten by
 * later system calls, it is read or saved before any clean-up runs.
 */
#include "engine/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/HexText.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Empty unless a test sets it. Being per thread, a hook set by one test does not disturb writes on
// other threads.
thread_local FileSystem::WriteFaultHook writeFaultHook;
// Shared by all threads, so two writes in one process draw different numbers even when they target
// the same file at once. It is unsigned, so it wraps to 0 rather than overflowing.
std::atomic<unsigned> temporaryCounter{0};
// An atomic write's temporary file is ".<name>" + kTemporaryMark + "<process>-<n>".
constexpr std::string_view kTemporaryMark = ".tmp-";

// Several system codes fold into one kind, so callers can branch on the kind while the message
// keeps the exact reason. Some callers test a code themselves first because its meaning depends on
// the call: RemoveEmptyFolder, for one, reads EEXIST as "not empty", where this table would say
// AlreadyExists.
FileError KindOf(int code) {
    switch (code) {
        case 0:
            return FileError::None;
        case ENOENT:
            return FileError::NotFound;
        case EEXIST:
            return FileError::AlreadyExists;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileError::AccessDenied;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return FileError::InvalidPath;
        case EISDIR:
            return FileError::NotAFile;
        case ENOTEMPTY:
            return FileError::NotEmpty;
        case ENOSPC:
        case EDQUOT:
            return FileError::NoSpace;
        default:
            return FileError::IoError;
    }
}

// Builds the one message shape used here, for example: cannot read file 'a.txt': it is a folder.
FileResult Failure(FileError kind, std::string_view what, const fs::path& path,
                   std::string_view reason) {
    FileResult result;
    result.error = kind;
    result.message.append(what).append(" '").append(path.native()).append("': ").append(reason);
    return result;
}

// Takes the code as an argument instead of reading errno, so the caller fixes the value before the
// strings built here can change it.
FileResult FromErrno(int code, std::string_view what, const fs::path& path) {
    return Failure(KindOf(code), what, path, std::strerror(code));
}

FileResult FromCode(const std::error_code& code, std::string_view what, const fs::path& path) {
    // The numbers in these two categories are errno values on POSIX, so KindOf can sort them. A
    // number from another category could mean something else entirely, so only its text is used.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return FromErrno(code.value(), what, path);
    return Failure(FileError::IoError, what, path, code.message());
}

// An empty path or one with a NUL (which the system would silently cut short) names nothing.
bool Usable(const fs::path& path) {
    return !path.empty() && path.native().find('\0') == std::string::npos;
}

FileResult Unusable(std::string_view what, const fs::path& path) {
    return Failure(FileError::InvalidPath, what, path,
                   path.empty() ? "empty path" : "path contains a NUL character");
}

// Carries a FileResult's kind and message over into a Result of another type, so the
// value-returning calls can share the same checks as the plain ones. The failure must be a real
// one, since the kind is copied as it is.
template <typename T>
Result<T, FileError> Fail(FileResult result) {
    return Result<T, FileError>::Failure(result.error, std::move(result.message));
}

// Marks `out` failed; its value is cleared by the caller before it is answered.
template <typename T>
void SetFailure(Result<T, FileError>& out, FileResult failure) {
    out.error = failure.error;
    out.message = std::move(failure.message);
}

// write may accept fewer bytes than asked, so the loop moves on by what was taken: of 10 bytes
// with 4 written, the next call offers the remaining 6. A signal that interrupts the call before
// any byte is written only causes a retry. Empty input makes no call and succeeds.
FileResult WriteAll(int fd, const std::uint8_t* data, std::size_t size, const fs::path& temp) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FromErrno(errno, "cannot write temporary file", temp);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

bool InjectedFault(WriteStep step, const fs::path& temp) {
    // The first test matters: calling an empty std::function throws.
    return writeFaultHook && writeFaultHook(step, temp);
}

// The order of steps is what makes the write atomic: fill the temporary file, flush it, close it,
// rename it, flush the folder. Renaming before the flush could leave the new name pointing at
// content that never reached the disk. Up to the rename the target is not touched, so a failure
// there only has the temporary file to clear away.
FileResult AtomicWrite(const fs::path& path, std::span<const std::uint8_t> bytes) {
    constexpr std::string_view what = "cannot write file";
    if (!Usable(path))
        return Unusable(what, path);
    // A path such as "a/" ends in a separator and has no file name to build the temporary name
    // from.
    if (!path.has_filename())
        return Failure(FileError::InvalidPath, what, path, "path names a folder, not a file");

    struct stat existing {};
    bool replacing = false;
    // stat follows links, so a link to a folder is refused here, and for a link to a file the
    // permissions copied later are those of the file it points to. A failed stat is not an error
    // yet: the target may simply be new, and other problems show up when the temporary file is
    // opened.
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return Failure(FileError::NotAFile, what, path, "a folder of that name exists");
        // Only a regular file passes on its permissions; anything else gets the defaults of a new
        // file.
        replacing = S_ISREG(existing.st_mode);
    }

    // A bare name such as "a.txt" has an empty parent, which stands for the current folder. The
    // temporary file must share the target's folder because rename cannot cross file systems.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::path temp;
    int fd = -1;
    // Tries again only when the name is taken, which can happen if an earlier process with the
    // same id left a file behind. Each attempt draws a new number from the counter.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder /
               ("." + path.filename().native() + std::string(kTemporaryMark) +
                std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter.fetch_add(1)));
        // O_EXCL makes open fail if the name exists, even as a link, so another file is never
        // opened and overwritten. The process's umask narrows the 0666.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            int code = errno;
            if (code == ENOENT)
                return Failure(FileError::NotFound, what, path, "its folder does not exist");
            return FromErrno(code, what, path);
        }
    }
    if (fd < 0)
        return Failure(FileError::IoError, what, path, "no free temporary file name");

    // Shared exit for failures before the rename takes effect. The result is built as the
    // argument, so errno has already been read when close and unlink run and may change it.
    auto abandon = [&](FileResult result) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return result;
    };

    // The mask drops the file type and keeps the permission bits: 0100644 & 07777 gives 0644.
    // fchmod is not subject to the umask, so the bits arrive exactly. It runs before any content
    // is written, so the data never sits under wider permissions than the old file had.
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return abandon(FromErrno(errno, "cannot copy permissions to temporary file", temp));
    if (FileResult written = WriteAll(fd, bytes.data(), bytes.size(), temp); !written)
        return abandon(std::move(written));
    if (InjectedFault(WriteStep::BeforeSync, temp))
        return abandon(Failure(FileError::IoError, what, path, "injected fault before flush"));
    // Some write errors surface only here, when the system really stores the bytes, so the result
    // has to be checked before the rename.
    if (::fsync(fd) != 0)
        return abandon(FromErrno(errno, "cannot flush temporary file", temp));
    int closed = ::close(fd);
    // Cleared even when close failed, so that abandon does not close the number again; by then
    // another thread may have been given it for a file of its own.
    fd = -1;
    if (closed != 0)
        return abandon(FromErrno(errno, "cannot close temporary file", temp));
    if (InjectedFault(WriteStep::BeforeRename, temp))
        return abandon(Failure(FileError::IoError, what, path, "injected fault before rename"));
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return abandon(FromErrno(errno, what, path));

    // The new content is in place; flushing the folder makes the rename survive a power cut.
    // File systems that cannot flush a folder report EINVAL, which changes nothing here.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        int synced = ::fsync(dirFd);
        // Saved before the close below can change it. A failure reported from here on differs from
        // the earlier ones: the new content already stands at the path.
        int code = errno;
        ::close(dirFd);
        if (synced != 0 && code != EINVAL && code != ENOTSUP)
            return FromErrno(code, "file written but its folder could not be flushed", folder);
    }
    return {};
}

// Moves without replacing: renameat2 refuses an existing destination in one step; where the
// file system does not support that, a check before the rename stands in.
FileResult MoveNoReplace(const fs::path& from, const fs::path& to, std::string_view what) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    int code = errno;
    // EINVAL can also mean a real mistake, such as moving a folder into itself. The plain rename
    // then fails with the same code, which is reported as InvalidPath.
    if (code == EINVAL || code == ENOSYS) {
        struct stat target {};
        // lstat does not follow links, so a link at the destination counts as taken even when it
        // points to nothing.
        if (::lstat(to.c_str(), &target) == 0)
            return Failure(FileError::AlreadyExists, what, to, "the destination exists");
        if (::rename(from.c_str(), to.c_str()) == 0)
            return {};
        code = errno;
    }
    if (code == EEXIST)
        return Failure(FileError::AlreadyExists, what, to, "the destination exists");
    // Nothing is copied as a substitute; a caller that needs to cross devices has to copy and
    // delete by itself.
    if (code == EXDEV)
        return Failure(FileError::IoError, what, from, "cannot move to another device");
    return FromErrno(code, what, from);
}

enum class Entry { File, Folder };

// The entry itself (a link is not followed) exists and is of that kind; any entry that is no
// folder counts as a file.
FileResult CheckEntry(const fs::path& path, std::string_view what, Entry kind) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return FromErrno(errno, what, path);
    if (kind == Entry::File && S_ISDIR(info.st_mode))
        return Failure(FileError::NotAFile, what, path, "it is a folder");
    if (kind == Entry::Folder && !S_ISDIR(info.st_mode))
        return Failure(FileError::NotAFolder, what, path, "it is not a folder");
    return {};
}

// The kind is checked before the move because rename itself accepts files and folders alike. A
// link to a folder counts as a file here, so MoveFile moves the link itself and MoveFolder refuses
// it.
FileResult MoveEntry(const fs::path& from, const fs::path& to, std::string_view what, Entry kind) {
    if (!Usable(from))
        return Unusable(what, from);
    if (!Usable(to))
        return Unusable(what, to);
    if (FileResult checked = CheckEntry(from, what, kind); !checked)
        return checked;
    return MoveNoReplace(from, to, what);
}

// A status read for an operation on a folder, `code` the read's own outcome: fails when
// nothing is there, the read failed, or the entry is no folder (`notFolder` says what it is).
FileResult ExpectFolder(const fs::file_status& status, const std::error_code& code,
                        std::string_view what, const fs::path& path, std::string_view notFolder) {
    // Comes before the test of `code` because a status read may set the code for a missing entry
    // too, and this gives the plainer message.
    if (status.type() == fs::file_type::not_found)
        return Failure(FileError::NotFound, what, path, "no such folder");
    if (code)
        return FromCode(code, what, path);
    if (!fs::is_directory(status))
        return Failure(FileError::NotAFolder, what, path, notFolder);
    return {};
}

Result<std::vector<fs::path>, FileError> List(const fs::path& folder, ListOrder order,
                                              bool folders) {
    constexpr std::string_view what = "cannot list folder";
    if (!Usable(folder))
        return Fail<std::vector<fs::path>>(Unusable(what, folder));
    std::error_code code;
    if (FileResult checked =
            ExpectFolder(fs::status(folder, code), code, what, folder, "it is a file");
        !checked)
        return Fail<std::vector<fs::path>>(std::move(checked));

    Result<std::vector<fs::path>, FileError> out;
    fs::directory_iterator it(folder, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code)) {
        // Kept apart from `code` so that one entry that cannot be examined, such as one deleted
        // meanwhile, is left out without ending the whole listing.
        std::error_code entryCode;
        bool wanted = folders ? it->is_directory(entryCode) : it->is_regular_file(entryCode);
        if (wanted && !entryCode)
            out.value.push_back(it->path());
    }
    // A failed increment also ends the loop, so this test tells a broken listing from a finished
    // one. A partial list is dropped rather than returned.
    if (code)
        return Fail<std::vector<fs::path>>(FromCode(code, what, folder));
    // Every path is `folder` joined with one name, so the whole paths sort as their names do,
    // without taking a name apart at each comparison.
    if (order == ListOrder::ByName)
        std::sort(out.value.begin(), out.value.end(),
                  [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return out;
}

// The process id in an atomic write's temporary name ".<name>.tmp-<process>-<n>", or 0 when
// the name is not one.
pid_t TemporaryWriter(std::string_view name) {
    // Searches from the end because the file's own name may contain the mark. For ".a.tmp-12-3"
    // the mark is at 2, `rest` is "12-3", the dash is at 2, and the answer is 12. A mark below 2
    // would leave no name between the dot and the mark.
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return 0;
    const std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    const auto digits = [](std::string_view text) {
        // Nine digits at most reach 999999999, which fits a 32-bit process id and keeps std::stol
        // from throwing.
        return !text.empty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// Only `text` is lowered, so `prefix` must be given in lower case. Just A to Z are folded,
// independent of the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::string_view FileErrorName(FileError error) {
    switch (error) {
        case FileError::None:
            return "None";
        case FileError::NotFound:
            return "NotFound";
        case FileError::AlreadyExists:
            return "AlreadyExists";
        case FileError::AccessDenied:
            return "AccessDenied";
        case FileError::InvalidPath:
            return "InvalidPath";
        case FileError::NotAFile:
            return "NotAFile";
        case FileError::NotAFolder:
            return "NotAFolder";
        case FileError::NotEmpty:
            return "NotEmpty";
        case FileError::NoSpace:
            return "NoSpace";
        case FileError::IoError:
            return "IoError";
    }
    // Reached only by a value outside the enum. With no default label in the switch, compilers can
    // warn when a new kind is added without a name.
    return "Unknown";
}

bool FileSystem::FileExists(const Path& path) {
    std::error_code code;
    // The overload taking an error code reports trouble through it instead of throwing; the code
    // is ignored, so an unreadable path answers false.
    return Usable(path) && fs::is_regular_file(path, code);
}

namespace {

// The whole content of the file at `path` read into `Bytes` (a byte vector or a string) as it
// comes, with no copy through another buffer.
template <typename Bytes>
Result<Bytes, FileError> ReadWhole(const fs::path& path) {
    constexpr std::string_view what = "cannot read file";
    if (!Usable(path))
        return Fail<Bytes>(Unusable(what, path));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail<Bytes>(FromErrno(errno, what, path));
    Result<Bytes, FileError> out;
    struct stat info {};
    // Checked on the open descriptor, so the answer belongs to the very file being read even if
    // the path is renamed meanwhile. Opening a folder read-only succeeds, hence the test for one
    // below.
    if (::fstat(fd, &info) != 0) {
        SetFailure(out, FromErrno(errno, what, path));
    } else if (S_ISDIR(info.st_mode)) {
        SetFailure(out, Failure(FileError::NotAFile, what, path, "it is a folder"));
    } else {
        // The size is only a hint: files of virtual file systems report 0 and still have bytes.
        // The read asks for a byte more than the hint, so the end shows without a second pass.
        constexpr std::size_t kChunk = 65536;
        std::size_t size = 0;
        // For a file of 10 bytes the buffer is 11: the first read usually gives 10, the next gives
        // 0 and ends the loop. With a reported size of 0 the buffer starts at 1 byte and grows
        // once that is filled.
        out.value.resize(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1);
        for (;;) {
            // The buffer must have room before each read, since a read of 0 bytes returns 0 and
            // would look like the end of the file.
            if (out.value.size() - size < 1)
                out.value.resize(size + kChunk);
            ssize_t got = ::read(fd, out.value.data() + size, out.value.size() - size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                SetFailure(out, FromErrno(errno, what, path));
                break;
            }
            if (got == 0)
                break;
            size += static_cast<std::size_t>(got);
        }
        // Cuts off the unused tail, so the value holds exactly the bytes read.
        out.value.resize(size);
    }
    ::close(fd);
    if (!out.Ok())
        out.value.clear();
    return out;
}

}  // namespace

Result<std::vector<std::uint8_t>, FileError> FileSystem::ReadBytes(const Path& path) {
    return ReadWhole<std::vector<std::uint8_t>>(path);
}

Result<std::string, FileError> FileSystem::ReadText(const Path& path) {
    Result<std::string, FileError> text = ReadWhole<std::string>(path);
    // The casts are needed because char may be signed, and 0xEF would then compare as a negative
    // number. A failed read has an empty value, so the size test lets it pass through unchanged.
    if (text.value.size() >= 3 && static_cast<unsigned char>(text.value[0]) == 0xEF &&
        static_cast<unsigned char>(text.value[1]) == 0xBB &&
        static_cast<unsigned char>(text.value[2]) == 0xBF)
        text.value.erase(0, 3);
    return text;
}

FileResult FileSystem::WriteBytes(const Path& path, std::span<const std::uint8_t> bytes) {
    return AtomicWrite(path, bytes);
}

FileResult FileSystem::WriteText(const Path& path, std::string_view text) {
    return AtomicWrite(path,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileResult FileSystem::DeleteFile(const Path& path) {
    constexpr std::string_view what = "cannot delete file";
    if (!Usable(path))
        return Unusable(what, path);
    // Gives a folder the clear NotAFile answer instead of whatever code unlink reports for it. A
    // link is judged and deleted as itself; its target stays.
    if (FileResult checked = CheckEntry(path, what, Entry::File); !checked)
        return checked;
    if (::unlink(path.c_str()) != 0)
        return FromErrno(errno, what, path);
    return {};
}

Result<std::uint64_t, FileError> FileSystem::Length(const Path& path) {
    constexpr std::string_view what = "cannot get length of file";
    if (!Usable(path))
        return Fail<std::uint64_t>(Unusable(what, path));
    struct stat info {};
    // Follows links, so the length is that of the file pointed to.
    if (::stat(path.c_str(), &info) != 0)
        return Fail<std::uint64_t>(FromErrno(errno, what, path));
    if (S_ISDIR(info.st_mode))
        return Fail<std::uint64_t>(Failure(FileError::NotAFile, what, path, "it is a folder"));
    Result<std::uint64_t, FileError> out;
    out.value = static_cast<std::uint64_t>(info.st_size);
    return out;
}

FileResult FileSystem::MoveFile(const Path& from, const Path& to) {
    return MoveEntry(from, to, "cannot move file", Entry::File);
}

bool FileSystem::FolderExists(const Path& path) {
    std::error_code code;
    return Usable(path) && fs::is_directory(path, code);
}

FileResult FileSystem::CreateFolder(const Path& path) {
    constexpr std::string_view what = "cannot create folder";
    if (!Usable(path))
        return Unusable(what, path);
    std::error_code code;
    // A failed status read is not reported here: the status is then neither a folder nor an
    // existing entry, and create_directories meets the same trouble and sets `code` afresh.
    fs::file_status status = fs::status(path, code);
    if (fs::is_directory(status))
        return {};
    if (fs::exists(status))
        return Failure(FileError::NotAFolder, what, path, "a file of that name exists");
    fs::create_directories(path, code);
    if (code) {
        // A file somewhere on the way shows up as "exists" or "not a directory".
        if (code.value() == EEXIST || code.value() == ENOTDIR)
            return Failure(FileError::NotAFolder, what, path, "a file is in the way");
        return FromCode(code, what, path);
    }
    return {};
}

FileResult FileSystem::DeleteFolder(const Path& path) {
    constexpr std::string_view what = "cannot delete folder";
    if (!Usable(path))
        return Unusable(what, path);
    std::error_code code;
    // Uses symlink_status so that a link to a folder is refused as NotAFolder instead of being
    // taken for the folder itself.
    if (FileResult checked =
            ExpectFolder(fs::symlink_status(path, code), code, what, path, "it is not a folder");
        !checked)
        return checked;
    fs::remove_all(path, code);
    if (code)
        return FromCode(code, what, path);
    return {};
}

FileResult FileSystem::RemoveEmptyFolder(const Path& path) {
    constexpr std::string_view what = "cannot remove folder";
    if (!Usable(path))
        return Unusable(what, path);
    // rmdir checks for emptiness and removes in one step, so no entry can slip in between a check
    // and the removal. POSIX lets a system report a non-empty folder as either ENOTEMPTY or
    // EEXIST.
    if (::rmdir(path.c_str()) == 0)
        return {};
    int code = errno;
    if (code == ENOTEMPTY || code == EEXIST)
        return Failure(FileError::NotEmpty, what, path, "the folder is not empty");
    if (code == ENOTDIR)
        return Failure(FileError::NotAFolder, what, path, "it is not a folder");
    return FromErrno(code, what, path);
}

FileResult FileSystem::MoveFolder(const Path& from, const Path& to) {
    return MoveEntry(from, to, "cannot move folder", Entry::Folder);
}

Result<std::vector<FileSystem::Path>, FileError> FileSystem::ListFolders(const Path& folder,
                                                                         ListOrder order) {
    return List(folder, order, true);
}

Result<std::vector<std::string>, FileError> FileSystem::ListFolderNames(const Path& folder) {
    using Names = std::vector<std::string>;
    constexpr std::string_view what = "cannot list folder";
    if (!Usable(folder))
        return Fail<Names>(Unusable(what, folder));
    std::error_code code;
    if (FileResult checked =
            ExpectFolder(fs::status(folder, code), code, what, folder, "it is a file");
        !checked)
        return Fail<Names>(std::move(checked));
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return Fail<Names>(FromErrno(errno, what, folder));
    Result<Names, FileError> out;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it has
    // to be 0 before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The type usually comes with the entry, which saves a stat call for each one.
        bool isFolder = entry->d_type == DT_DIR;
        // A link, or a file system that does not give the type, is looked at: a link counts
        // as what it points to.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Looks the name up relative to the open folder, so no full path is built. A link
            // whose target is missing makes the call fail and is left out.
            struct stat info {};
            isFolder =
                ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            out.value.emplace_back(name);
        // The fstatat above may have failed and set errno, which would otherwise pass for a
        // listing error after the last entry.
        errno = 0;
    }
    // Saved first because closedir may change errno.
    const int failure = errno;
    ::closedir(listing);
    if (failure != 0)
        return Fail<Names>(FromErrno(failure, what, folder));
    std::sort(out.value.begin(), out.value.end());
    return out;
}

Result<std::vector<FileSystem::Path>, FileError> FileSystem::ListFiles(const Path& folder,
                                                                       ListOrder order) {
    return List(folder, order, false);
}

Result<int, FileError> FileSystem::RemoveStrayTemporaries(const Path& folder) {
    Result<std::vector<Path>, FileError> files = ListFiles(folder);
    if (!files)
        return Fail<int>(FileResult::Failure(files.error, std::move(files.message)));
    int removed = 0;
    FileResult firstFailure;
    for (const Path& file : files.value) {
        // An id of 0 or below must be ruled out before kill, which takes such numbers as process
        // groups. A process of another user gives EPERM, not ESRCH, so its file is kept.
        const pid_t writer = TemporaryWriter(file.filename().native());
        // Signal 0 only asks whether the process exists; ESRCH is the one sure "gone".
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        // One file that cannot go does not keep the others.
        if (FileResult deleted = DeleteFile(file))
            ++removed;
        else if (firstFailure.Ok())
            firstFailure = deleted;
    }
    // A failure takes the place of the count, though other files may have been deleted by then.
    if (!firstFailure.Ok())
        return Fail<int>(firstFailure);
    return Result<int, FileError>::Success(removed);
}

Result<FileSystem::Path, FileError> FileSystem::CreateUniqueFolder(const Path& parent,
                                                                   std::string_view prefix) {
    constexpr std::string_view what = "cannot create folder in";
    if (!Usable(parent))
        return Fail<Path>(Unusable(what, parent));
    // A '/' would place the new folder somewhere other than directly in `parent`, and a NUL would
    // cut the pattern short before its X's.
    if (prefix.find('/') != std::string_view::npos || prefix.find('\0') != std::string_view::npos)
        return Fail<Path>(
            Failure(FileError::InvalidPath, what, parent, "the name prefix holds '/' or NUL"));
    std::string pattern = (parent / std::string(prefix)).native() + "XXXXXX";
    // mkdtemp overwrites the six X's in place, so `pattern` holds the final name afterwards. It
    // picks the name and creates the folder in one step, open to the owner only.
    if (::mkdtemp(pattern.data()) == nullptr)
        return Fail<Path>(FromErrno(errno, what, parent));
    Result<Path, FileError> out;
    out.value = pattern;
    return out;
}

Result<FileSystem::Path, FileError> FileSystem::PathFromFileUrl(std::string_view url) {
    auto invalid = [&](std::string_view reason) {
        return Fail<Path>(
            Failure(FileError::InvalidPath, "not a local file address", Path(url), reason));
    };
    if (!StartsWithNoCase(url, "file://"))
        return invalid("it does not start with file://");
    std::string_view rest = url.substr(7);
    // "localhost/" has 10 characters but 9 are removed, so the slash that starts the path stays:
    // "localhost/a/b" becomes "/a/b".
    if (StartsWithNoCase(rest, "localhost/"))
        rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/')
        return invalid("it names another host or a relative path");

    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The bound keeps both digits inside the text. A '%' without two hex digits after it, as
        // in "50%" or "%zz", falls through and is kept literally.
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 &&
            HexDigitValue(rest[i + 2]) >= 0) {
            // For "%2F" this gives 2 * 16 + 15 = 47, the character '/'. Decoding is a single pass:
            // "%2541" becomes "%41" and is not decoded again.
            char c =
                static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
            if (c == '\0')
                return invalid("it holds an escaped NUL");
            decoded.push_back(c);
            // Skips the two digits; the loop's own step moves past the '%'.
            i += 2;
        } else if (rest[i] == '\0') {
            return invalid("it holds a NUL");
        } else {
            decoded.push_back(rest[i]);
        }
    }
    Result<Path, FileError> out;
    out.value = decoded;
    return out;
}

std::string FileSystem::FileUrlFromPath(const Path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::error_code code;
    Path absolute = path.is_absolute() ? path : fs::absolute(path, code);
    std::string url = "file://";
    for (char c : absolute.native()) {
        // Unsigned so that the shift below gives an index from 0 to 15; a negative char would
        // index outside the table.
        auto byte = static_cast<unsigned char>(c);
        // '%' is not in this set, so it becomes "%25" and PathFromFileUrl gives back the original
        // name. A multi-byte UTF-8 character is escaped byte by byte: C3 A9 becomes "%C3%A9".
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(hex[byte >> 4]);
            url.push_back(hex[byte & 0xF]);
        }
    }
    return url;
}

FileSystem::WriteFaultHook FileSystem::SetWriteFaultHookForTest(WriteFaultHook hook) {
    // Moving leaves the old variable in an unspecified state, so the assignment after it has to
    // follow. Handing the result back to this method restores the earlier hook.
    WriteFaultHook previous = std::move(writeFaultHook);
    writeFaultHook = std::move(hook);
    return previous;
}

}  // namespace engine
