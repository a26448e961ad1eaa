#include "cloud/LevelArchiveUnpacker.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/FileSystem.h"
#include "platform/ZipArchive.h"

namespace fs = std::filesystem;

namespace spotdiff {

namespace {

using Unpacked = engine::Result<std::vector<std::string>, UnpackError>;

int ReadLevel(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return -1;
    return value;
}

// The "/"-separated segments of an entry path, a folder entry's trailing "/" dropped.
std::vector<std::string_view> Segments(std::string_view path) {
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

bool SafeSegment(std::string_view segment) {
    return !segment.empty() && segment != "." && segment != ".." &&
           segment.find('\\') == std::string_view::npos &&
           segment.find('\0') == std::string_view::npos;
}

bool WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int LevelArchiveUnpacker::LevelOfArchiveName(std::string_view fileName) {
    if (fileName.size() > 4 && fileName.substr(fileName.size() - 4) == ".zip")
        fileName.remove_suffix(4);
    return ReadLevel(fileName);
}

int LevelArchiveUnpacker::LevelOfFolderName(std::string_view folderName) {
    return ReadLevel(folderName.substr(0, folderName.find('_')));
}

Unpacked LevelArchiveUnpacker::Unpack(std::span<const std::uint8_t> bytes,
                                      const std::string& fileName,
                                      const fs::path& workFolder) const {
    const int levelNo = LevelOfArchiveName(fileName);
    if (workFolder.empty() || levelNo < 0 || !SafeSegment(fileName) ||
        fileName.find('/') != std::string::npos)
        return Unpacked::Failure(UnpackError::InvalidArgument,
                                 "unpack: \"" + fileName + "\" is no level archive name");
    if (engine::FileSystem::FolderExists(workFolder))
        engine::FileSystem::DeleteFolder(workFolder);
    if (!engine::FileSystem::CreateFolder(workFolder))
        return Unpacked::Failure(UnpackError::Write,
                                 "unpack: cannot make the working folder " + workFolder.string());
    // Extracted straight from memory: a copy on disk would only be read back and deleted.
    Unpacked result =
        ExtractBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), levelNo, workFolder);
    return result;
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
        return Unpacked::Failure(UnpackError::Unreadable, "unpack: " + bytes.result.message);
    return ExtractBytes(std::move(bytes.value), levelNo, target);
}

Unpacked LevelArchiveUnpacker::ExtractBytes(std::vector<std::uint8_t> bytes, int levelNo,
                                            const fs::path& target) const {
    auto opened = platform::ZipArchive::Open(std::move(bytes));
    if (!opened)
        return Unpacked::Failure(UnpackError::Unreadable, "unpack: " + opened.message);
    const platform::ZipArchive& archive = opened.value;

    // Every entry is judged before the first byte is written.
    std::uint64_t total = 0;
    std::vector<std::string> levelFolders;
    for (const platform::ZipEntry& entry : archive.Entries()) {
        const auto refuse = [&](UnpackError error, std::string_view why) {
            return Unpacked::Failure(error, "unpack: the archive of level " +
                                                std::to_string(levelNo) + " is refused: entry \"" +
                                                entry.name + "\" " + std::string(why));
        };
        if (entry.name.empty() || entry.name.front() == '/')
            return refuse(UnpackError::UnsafePath, "is an absolute path");
        const std::vector<std::string_view> parts = Segments(entry.name);
        if (!std::all_of(parts.begin(), parts.end(), SafeSegment))
            return refuse(UnpackError::UnsafePath, "leads outside its folder or is malformed");
        const bool folderEntry = entry.name.back() == '/';
        if (LevelOfFolderName(parts.front()) != levelNo || (!folderEntry && parts.size() < 2))
            return refuse(UnpackError::OtherLevel, "lies outside a folder of that level");
        if (entry.size > limits_.entryBytes)
            return refuse(UnpackError::TooLarge,
                          "declares " + std::to_string(entry.size) + " bytes");
        total += entry.size;
        if (total > limits_.totalBytes)
            return refuse(UnpackError::TooLarge, "takes the archive past " +
                                                     std::to_string(limits_.totalBytes) + " bytes");
        const std::string folder(parts.front());
        if (std::find(levelFolders.begin(), levelFolders.end(), folder) == levelFolders.end())
            levelFolders.push_back(folder);
    }

    const auto failWith = [&](UnpackError error, std::string message) {
        for (const std::string& folder : levelFolders)
            engine::FileSystem::DeleteFolder(target / folder);
        return Unpacked::Failure(error, std::move(message));
    };
    for (std::size_t i = 0; i < archive.Entries().size(); ++i) {
        const platform::ZipEntry& entry = archive.Entries()[i];
        if (entry.name.back() == '/')
            continue;
        const fs::path file = target / fs::path(entry.name);
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        auto content = archive.Read(i, limits_.entryBytes);
        if (!content)
            return failWith(UnpackError::Unreadable, "unpack: " + content.message);
        // A picture lies directly in a sub-folder of the level folder; it is stored reversed.
        if (Segments(entry.name).size() == 3)
            std::reverse(content.value.begin(), content.value.end());
        if (error || !WriteFile(file, content.value))
            return failWith(UnpackError::Write, "unpack: cannot write " + file.string());
    }
    return Unpacked::Success(std::move(levelFolders));
}

}  // namespace spotdiff
