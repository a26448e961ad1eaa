/*
 * Turns the bytes of a zip into level folders on disk, in two passes. Unpack empties its working
 * folder first and Extract loads the zip from a file; both hand the bytes, with the level number
 * read from the archive's name, to ExtractBytes. The first pass judges the path, level and
 * declared size of the entries and marks the pictures. The second reads file after file into one
 * shared buffer, reverses the pictures and writes them out. It joins entry names to the target
 * without checking them again, so a new path rule belongs in the first pass.
 */
#include "cloud/LevelArchiveUnpacker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/FileSystem.h"
#include "platform/ZipArchive.h"

namespace fs = std::filesystem;

namespace spotdiff {

namespace {

using Unpacked = engine::Result<std::vector<std::string>, UnpackError>;

// The whole text must be one number: "1301" gives 1301, while "1301x", "+5", an empty text and a
// number too large for int give -1. "-5" does parse and is turned away by the sign test.
int ReadLevel(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return -1;
    return value;
}

// The "/"-separated segments of an entry path, a folder entry's trailing "/" dropped.
std::vector<std::string_view> Segments(std::string_view path) {
    // The result has at least one part, so callers may use front(). "1301_nm/pics/a" gives three
    // parts; "a//b" gives an empty middle one, which SafeSegment then refuses. The parts are views
    // into the caller's text.
    std::vector<std::string_view> parts;
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

// A NUL byte would end the path early at the system call, and the file opened would not be the one
// that was checked.
bool SafeSegment(std::string_view segment) {
    return !segment.empty() && segment != "." && segment != ".." &&
           segment.find('\\') == std::string_view::npos &&
           segment.find('\0') == std::string_view::npos;
}

// Writes `bytes` as the whole content of `path` with plain system calls: the file is read back
// by the content loader only, so no stream layer or flush to the disk is wanted.
bool WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, at, left);
        // A signal that interrupts the call before a byte is written is no failure; the same bytes
        // are tried again.
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, or the loop could spin without progress. A short write is
        // normal and goes on with the rest.
        if (wrote <= 0) {
            ::close(fd);
            return false;
        }
        at += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    // Some file systems report a write error only on close, so its result decides as well.
    return ::close(fd) == 0;
}

// Copied with memcpy because the address need not be aligned for a 64-bit word.
std::uint64_t Load64(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void Store64(std::uint8_t* at, std::uint64_t word) {
    std::memcpy(at, &word, sizeof word);
}

}  // namespace

void ReverseBytes(std::span<std::uint8_t> bytes) {
    std::uint8_t* front = bytes.data();
    std::uint8_t* back = front + bytes.size();
    // Two words from each end per step; a word's bytes reversed is its byte swap whatever the
    // machine's byte order.
    while (back - front >= 32) {
        // A gap of 32 bytes is the least at which the 16 taken from each end do not overlap. The
        // four words are loaded before the first store, since the stores overwrite their sources.
        back -= 16;
        const std::uint64_t f0 = Load64(front), f1 = Load64(front + 8);
        const std::uint64_t b0 = Load64(back), b1 = Load64(back + 8);
        Store64(front, __builtin_bswap64(b1));
        Store64(front + 8, __builtin_bswap64(b0));
        Store64(back, __builtin_bswap64(f1));
        Store64(back + 8, __builtin_bswap64(f0));
        front += 16;
    }
    // Fewer than 32 bytes remain in the middle. Of 40 bytes, one step has exchanged the outer 32,
    // and this turns the 8 at offsets 16 to 23.
    std::reverse(front, back);
}

int LevelArchiveUnpacker::LevelOfArchiveName(std::string_view fileName) {
    if (fileName.size() > 4 && fileName.substr(fileName.size() - 4) == ".zip")
        fileName.remove_suffix(4);
    return ReadLevel(fileName);
}

int LevelArchiveUnpacker::LevelOfFolderName(std::string_view folderName) {
    // Without a "_" the whole name is read, so "1301" and "1301_nm" both give 1301, and "_nm"
    // gives -1.
    return ReadLevel(folderName.substr(0, folderName.find('_')));
}

Unpacked LevelArchiveUnpacker::Unpack(std::span<const std::uint8_t> bytes,
                                      const std::string& fileName,
                                      const fs::path& workFolder) const {
    // The name is judged before the folder is touched, so a bad one deletes nothing.
    const int levelNo = LevelOfArchiveName(fileName);
    if (workFolder.empty() || levelNo < 0 || !SafeSegment(fileName) ||
        fileName.find('/') != std::string::npos)
        return Unpacked::Failure(UnpackError::InvalidArgument,
                                 "unpack: \"" + fileName + "\" is no level archive name");
    std::error_code code;
    // symlink_status looks at the entry itself, so a link to a folder is not emptied through the
    // link here.
    if (fs::symlink_status(workFolder, code).type() == fs::file_type::directory) {
        // Emptied where it stands: the same empty folder as deleting it and making it anew,
        // without the two folder writes (it is usually empty, its last level moved out).
        for (fs::directory_iterator it(workFolder, code); !code && it != fs::directory_iterator();
             it.increment(code)) {
            // Kept apart from `code`, which ends the loop: one entry that cannot be removed must
            // not keep the others from being removed.
            std::error_code removed;
            fs::remove_all(it->path(), removed);
        }
    } else if (engine::FileSystem::FolderExists(workFolder)) {
        engine::FileSystem::DeleteFolder(workFolder);
    }
    if (!engine::FileSystem::CreateFolder(workFolder))
        return Unpacked::Failure(UnpackError::Write,
                                 "unpack: cannot make the working folder " + workFolder.string());
    // Extracted straight from the caller's bytes: a copy, on disk or in memory, would only be
    // read once and freed.
    return ExtractBytes(bytes, levelNo, workFolder);
}

Unpacked LevelArchiveUnpacker::Extract(const fs::path& zipPath, const fs::path& target) const {
    if (zipPath.empty() || target.empty())
        return Unpacked::Failure(UnpackError::InvalidArgument, "unpack: an empty path");
    const int levelNo = LevelOfArchiveName(zipPath.filename().string());
    if (levelNo < 0)
        return Unpacked::Failure(UnpackError::InvalidArgument,
                                 "unpack: " + zipPath.string() + " is no level archive name");
    auto bytes = engine::FileSystem::ReadBytes(zipPath);
    if (!bytes)
        return Unpacked::Failure(UnpackError::Unreadable, "unpack: " + bytes.message);
    return ExtractBytes(bytes.value, levelNo, target);
}

Unpacked LevelArchiveUnpacker::ExtractBytes(std::span<const std::uint8_t> bytes, int levelNo,
                                            const fs::path& target) const {
    auto opened = platform::ZipArchive::OpenView(bytes);
    if (!opened)
        return Unpacked::Failure(UnpackError::Unreadable, "unpack: " + opened.message);
    const platform::ZipArchive& archive = opened.value;

    // Every entry is judged before the first byte is written.
    std::uint64_t total = 0;
    std::uint64_t largest = 0;
    std::vector<std::string> levelFolders;
    // A picture lies directly in a sub-folder of the level folder; it is stored reversed.
    std::vector<bool> picture;
    // One flag per entry, folder entries included, so index i of the second pass finds its own
    // flag.
    picture.reserve(archive.Entries().size());
    for (const platform::ZipEntry& entry : archive.Entries()) {
        const auto refuse = [&](UnpackError error, std::string_view why) {
            return Unpacked::Failure(error, "unpack: the archive of level " +
                                                std::to_string(levelNo) + " is refused: entry \"" +
                                                entry.name + "\" " + std::string(why));
        };
        // The test for an empty name must come first; front() here and back() below need a
        // character.
        if (entry.name.empty() || entry.name.front() == '/')
            return refuse(UnpackError::UnsafePath, "is an absolute path");
        const std::vector<std::string_view> parts = Segments(entry.name);
        if (!std::all_of(parts.begin(), parts.end(), SafeSegment))
            return refuse(UnpackError::UnsafePath, "leads outside its folder or is malformed");
        const bool folderEntry = entry.name.back() == '/';
        // For 1301.zip the folder entry "1301_nm/" passes with one part, but a file needs a folder
        // above it: a bare "1301" is refused, as is "1302/a".
        if (LevelOfFolderName(parts.front()) != levelNo || (!folderEntry && parts.size() < 2))
            return refuse(UnpackError::OtherLevel, "lies outside a folder of that level");
        if (entry.size > limits_.entryBytes)
            return refuse(UnpackError::TooLarge,
                          "declares " + std::to_string(entry.size) + " bytes");
        // Added only after the entry's own limit held, so with the default limits the sum cannot
        // pass 320 MiB and cannot wrap around.
        total += entry.size;
        largest = std::max(largest, entry.size);
        // "1301_nm/pics/a" has three parts and is a picture; "1301_nm/a" and "1301_nm/pics/x/a"
        // are not.
        picture.push_back(!folderEntry && parts.size() == 3);
        if (total > limits_.totalBytes)
            return refuse(UnpackError::TooLarge, "takes the archive past " +
                                                     std::to_string(limits_.totalBytes) + " bytes");
        const std::string folder(parts.front());
        if (std::find(levelFolders.begin(), levelFolders.end(), folder) == levelFolders.end())
            levelFolders.push_back(folder);
    }

    // Needed once writing has begun: the level folders go as a whole, so no half-extracted level
    // stays behind.
    const auto failWith = [&](UnpackError error, std::string message) {
        for (const std::string& folder : levelFolders)
            engine::FileSystem::DeleteFolder(target / folder);
        return Unpacked::Failure(error, std::move(message));
    };
    // One buffer for every entry, as large as the largest declares (so within the limits) and
    // left uninitialised: each read overwrites what it gives.
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(std::max<std::uint64_t>(largest, 1)));
    // At least one byte is allocated, but the span keeps the true length, which is 0 when the
    // files are all empty.
    const std::span<std::uint8_t> space(buffer.get(), static_cast<std::size_t>(largest));
    std::string_view madeFolder;  // the entry folder made last, as its archive path
    for (std::size_t i = 0; i < archive.Entries().size(); ++i) {
        const platform::ZipEntry& entry = archive.Entries()[i];
        // Folders arise from the files in them, so a folder entry with no file below it is not
        // made on disk.
        if (entry.name.back() == '/')
            continue;
        const fs::path file = target / fs::path(entry.name);
        const std::string_view folder =
            std::string_view(entry.name).substr(0, entry.name.rfind('/'));
        std::error_code error;
        // Neighbouring entries mostly share a folder, so it is made only when it changes. A
        // failure is held in `error` until the entry has been read, and then stops the write.
        if (folder != madeFolder) {
            fs::create_directories(file.parent_path(), error);
            if (!error)
                madeFolder = folder;
        }
        auto read = archive.ReadInto(i, space);
        if (!read)
            return failWith(UnpackError::Unreadable, "unpack: " + read.message);
        const std::span<std::uint8_t> content = space.first(read.value);
        if (picture[i])
            ReverseBytes(content);
        if (error || !WriteFile(file, content))
            return failWith(UnpackError::Write, "unpack: cannot write " + file.string());
    }
    return Unpacked::Success(std::move(levelFolders));
}

}  // namespace spotdiff
