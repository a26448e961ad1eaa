/*
 * Finds pictures by relative path among in-memory registrations and a list of root folders, and
 * decodes files on first use. Paths pass through Parse before anything else, and names are matched
 * without regard to ASCII case. Registrations take precedence over files in both Load and
 * ListFolder. Two maps avoid repeated work: found_ remembers the answer for a path as the caller
 * spelled it, and cache_ holds one decoded picture per file, shared by Load and ListFolder.
 * Failures are not remembered, so a later call tries again.
 */
#include "engine/PictureStore.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/ImageCodec.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The order matters: Load tries these in turn for a name without an extension, so within one
// folder bg.png is preferred to bg.jpg.
constexpr std::array<std::string_view, 3> kPictureExtensions = {".png", ".jpg", ".jpeg"};
constexpr std::array<std::string_view, 6> kTextExtensions = {".txt", ".json",  ".xml",
                                                             ".csv", ".bytes", ".yaml"};

// Folds ASCII letters only and ignores the locale; other bytes, such as those of UTF-8 names, must
// match exactly.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

template <std::size_t N>
bool HasExtension(std::string_view fileName, const std::array<std::string_view, N>& extensions) {
    const std::string lower = Lower(fileName);
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view ext) {
        // The strict comparison keeps a file called just ".png" from counting as a picture, since
        // it would have no name left.
        return lower.size() > ext.size() && lower.ends_with(ext);
    });
}

std::string WithoutExtension(std::string_view fileName) {
    // Cuts at the last dot only: "bg.1.png" becomes "bg.1".
    const std::size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

bool IsDirectory(const fs::path& path) {
    // The error-code overload makes a missing or unreachable path a plain false instead of an
    // exception.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The entry of `directory` called `name`, exactly or else ignoring ASCII case (the first such
// entry in name order, so the choice does not depend on the file system's listing order).
std::optional<fs::path> FindEntry(const fs::path& directory, std::string_view name) {
    fs::path exact = directory / name;
    std::error_code ec;
    // An exact match wins outright and spares the directory scan, even if another spelling would
    // sort earlier.
    if (fs::exists(exact, ec))
        return exact;
    const std::string wanted = Lower(name);
    std::optional<std::string> best;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Names that differ only in case are ranked by their bytes: when "bg.png" is wanted,
        // "BG.png" beats "Bg.png" because 'G' sorts before 'g'.
        if (Lower(entry) == wanted && (!best || entry < *best))
            best = std::move(entry);
    }
    if (!best)
        return std::nullopt;
    return directory / *best;
}

// Walks down the first count segments, matching each folder name as FindEntry does. Load passes
// all but the last segment, ListFolder passes all of them, and a count of zero just checks that
// the root is a folder. There is no backtracking: if the entry chosen for a segment is not a
// folder, the walk fails.
std::optional<fs::path> FindDirectory(const fs::path& root,
                                      const std::vector<std::string>& segments, std::size_t count) {
    fs::path current = root;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<fs::path> next = FindEntry(current, segments[i]);
        if (!next || !IsDirectory(*next))
            return std::nullopt;
        current = std::move(*next);
    }
    if (!IsDirectory(current))
        return std::nullopt;
    return current;
}

// An empty file is a success with empty contents; the caller decides what that means.
bool ReadAll(const fs::path& file, std::string& contents) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A checked resource path split into segments.
struct ParsedPath {
    // Left empty whenever error is set. Empty without an error means the root folder, which only a
    // folder parse can give, so a valid picture path has a last segment.
    std::vector<std::string> segments;
    std::string error;
};

// Splits a "/"-separated relative path; a trailing "/" is allowed only for folders, and ""
// (the root) only as a folder.
ParsedPath Parse(std::string_view path, bool folder) {
    ParsedPath parsed;
    std::vector<std::string>& segments = parsed.segments;
    std::string& error = parsed.error;
    // Built before the trailing slash is removed, so messages show the path as the caller wrote
    // it.
    const std::string quoted = "\"" + std::string(path) + "\"";
    // Only one slash is taken off: "ui/" is the folder ui and "/" alone is the root, but "ui//"
    // still fails below on its empty segment.
    if (folder && path.ends_with('/'))
        path.remove_suffix(1);
    if (path.empty()) {
        if (!folder)
            error = "empty picture path";
        return parsed;
    }
    if (path.front() == '/') {
        error = "resource path " + quoted + " must be relative";
        return parsed;
    }
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        error = "resource path " + quoted + " contains a backslash or NUL";
        return parsed;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // For the last segment slash is npos, and the oversized length is cut to what remains.
        std::string_view segment = path.substr(start, slash - start);
        // A ".." would climb out of the root the path is joined to. The empty case also catches
        // doubled slashes and a picture path that ends in a slash.
        if (segment.empty() || segment == "." || segment == "..") {
            error = "resource path " + quoted + " has an empty, \".\" or \"..\" segment";
            segments.clear();
            return parsed;
        }
        segments.emplace_back(segment);
        if (slash == std::string_view::npos)
            return parsed;
        start = slash + 1;
    }
}

// Lower case, without a picture extension on the last segment.
std::string RegistrationKey(const ParsedPath& parsed) {
    // "UI/Bg.PNG" becomes "ui/bg", so a picture registered under it is also found as "ui/bg" or
    // "ui/bg.jpg".
    std::string key;
    for (std::size_t i = 0; i < parsed.segments.size(); ++i) {
        const bool last = i + 1 == parsed.segments.size();
        const std::string& segment = parsed.segments[i];
        if (i > 0)
            key += '/';
        key += Lower(last && HasExtension(segment, kPictureExtensions) ? WithoutExtension(segment)
                                                                       : segment);
    }
    return key;
}

}  // namespace

PictureStore::PictureStore(fs::path resourcesRoot) {
    // Roots are searched in the order they were added, so this one wins over those from
    // AddSearchRoot.
    roots_.push_back(std::move(resourcesRoot));
}

void PictureStore::AddSearchRoot(fs::path root) {
    roots_.push_back(std::move(root));
}

PictureLookup PictureStore::Load(std::string_view path) {
    const ParsedPath parsed = Parse(path, false);
    if (!parsed.error.empty())
        return PictureLookup::Failure(PictureError::InvalidPath, parsed.error);
    // Checked ahead of found_ so that a registration made after a file was loaded still replaces
    // it, and Unregister brings the file back.
    if (auto it = registered_.find(RegistrationKey(parsed)); it != registered_.end())
        return PictureLookup::Success(it->second);
    // Holds results from disk only, since registrations return above. A hit does not look at the
    // disk, so later changes to the file go unnoticed.
    if (auto it = found_.find(path); it != found_.end())
        return PictureLookup::Success(it->second);
    PictureLookup lookup = [&]() -> PictureLookup {
        const std::string& name = parsed.segments.back();
        const bool exact = HasExtension(name, kPictureExtensions);
        for (const fs::path& root : roots_) {
            std::optional<fs::path> directory =
                FindDirectory(root, parsed.segments, parsed.segments.size() - 1);
            if (!directory)
                continue;
            // A name with a picture extension is taken literally: "bg.png" is never answered with
            // bg.jpg, though later roots are still tried.
            if (exact) {
                if (std::optional<fs::path> file = FindEntry(*directory, name);
                    file && IsRegularFile(*file))
                    return LoadFile(*file);
                continue;
            }
            // Extensions are tried inside each root, so bg.jpg in the first root beats bg.png in
            // the second. The first regular file found settles the lookup: if it cannot be
            // decoded, that error is returned and no further file is tried.
            for (std::string_view ext : kPictureExtensions) {
                if (std::optional<fs::path> file = FindEntry(*directory, name + std::string(ext));
                    file && IsRegularFile(*file))
                    return LoadFile(*file);
            }
        }

        std::string searched;
        for (const fs::path& root : roots_)
            searched += (searched.empty() ? "" : ", ") + root.string();
        return PictureLookup::Failure(PictureError::NotFound,
                                      "picture \"" + std::string(path) + "\" not found" +
                                          (exact ? "" : " as .png, .jpg or .jpeg") + " under " +
                                          searched);
    }();
    // A miss is not stored, so a file or search root added later can still satisfy the same path.
    if (lookup)
        found_.emplace(std::string(path), lookup.value);
    return lookup;
}

PictureLookup PictureStore::LoadFile(const fs::path& file) {
    // Normalising lets spellings such as "res/./bg.png" and "res/bg.png" share one decoded
    // picture.
    const std::string key = file.lexically_normal().string();
    if (auto it = cache_.find(key); it != cache_.end())
        return PictureLookup::Success(it->second);
    std::string bytes;
    if (!ReadAll(file, bytes))
        return PictureLookup::Failure(PictureError::Unreadable, "cannot read picture file " + key);
    // This is a view into bytes, which must stay unchanged until decoding is done.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    DecodeResult decoded =
        ImageCodec::Decode({data, bytes.size()}, WithoutExtension(file.filename().string()));
    if (!decoded)
        return PictureLookup::Failure(PictureError::Undecodable, key + ": " + decoded.message);
    std::shared_ptr<const Picture> picture = std::move(decoded.value);
    cache_.emplace(key, picture);
    return PictureLookup::Success(std::move(picture));
}

std::shared_ptr<const Picture> PictureStore::Register(std::string_view path, Picture picture) {
    const ParsedPath parsed = Parse(path, false);
    if (!parsed.error.empty())
        return nullptr;
    // A name set by the caller is kept; otherwise "ui/bg.png" names the picture "bg".
    if (picture.Name().empty())
        picture.SetName(WithoutExtension(parsed.segments.back()));
    auto shared = std::make_shared<const Picture>(std::move(picture));
    // Replaces any earlier registration under the same key; holders of the old picture keep it
    // through their own pointer.
    registered_[RegistrationKey(parsed)] = shared;
    return shared;
}

bool PictureStore::Register(std::string_view path, std::shared_ptr<const Picture> picture) {
    const ParsedPath parsed = Parse(path, false);
    // Refusing null here means a successful Load from a registration always carries a picture.
    if (!parsed.error.empty() || picture == nullptr)
        return false;
    registered_[RegistrationKey(parsed)] = std::move(picture);
    return true;
}

// Accepts any spelling that maps to the same key and returns true only if something was removed.
// Pictures already handed out stay valid.
bool PictureStore::Unregister(std::string_view path) {
    const ParsedPath parsed = Parse(path, false);
    return parsed.error.empty() && registered_.erase(RegistrationKey(parsed)) > 0;
}

// Gathers candidates from every root into sorted maps, lays the registrations over them, and only
// then loads what is left. Files hidden by a registration are therefore never decoded.
FolderListing PictureStore::ListFolder(std::string_view folder) {
    FolderContents listing;
    const ParsedPath parsed = Parse(folder, true);
    if (!parsed.error.empty())
        return FolderListing::Failure(PictureError::InvalidPath, parsed.error);

    // Sorted by lower-case stem, then lower-case file name; the first root to supply a file
    // name keeps it.
    struct Entry {
        fs::path file;                           // empty for a registration
        std::shared_ptr<const Picture> picture;  // set for a registration
    };
    // Comparing the stem first puts "a.png" before "a-b.png"; by file name alone '-' would sort
    // ahead of '.'. The file name in the key keeps bg.jpg and bg.png as two separate entries.
    std::map<std::pair<std::string, std::string>, Entry> pictures;
    std::map<std::pair<std::string, std::string>, fs::path> texts;
    // Tells a folder that exists but is empty, which succeeds with an empty listing, from one that
    // is nowhere to be found.
    bool found = false;
    for (const fs::path& root : roots_) {
        std::optional<fs::path> directory =
            FindDirectory(root, parsed.segments, parsed.segments.size());
        if (!directory)
            continue;
        found = true;
        std::error_code ec;
        for (fs::directory_iterator it(*directory, ec), end; !ec && it != end; it.increment(ec)) {
            if (!IsRegularFile(it->path()))
                continue;
            const std::string fileName = it->path().filename().string();
            std::pair<std::string, std::string> key{Lower(WithoutExtension(fileName)),
                                                    Lower(fileName)};
            if (HasExtension(fileName, kPictureExtensions))
                pictures.try_emplace(std::move(key), Entry{it->path(), nullptr});
            else if (HasExtension(fileName, kTextExtensions))
                texts.try_emplace(std::move(key), it->path());
        }
    }

    // For the root the prefix stays empty, and the loop below then picks registrations without any
    // slash.
    std::string prefix = RegistrationKey(parsed);
    if (!prefix.empty())
        prefix += '/';
    for (const auto& [key, picture] : registered_) {
        // Direct children only: with prefix "ui/", "ui/bg" is listed and "ui/icons/star" is not.
        if (!key.starts_with(prefix) || key.find('/', prefix.size()) != std::string::npos)
            continue;
        // A registration is enough to make a folder exist, even with no such folder on disk.
        found = true;
        const std::string stem = key.substr(prefix.size());
        // Removes files of this stem whatever their extension, matching Load, where a registration
        // hides them all.
        std::erase_if(pictures, [&](const auto& item) { return item.first.first == stem; });
        pictures.emplace(std::pair{stem, stem}, Entry{{}, picture});
    }

    if (!found)
        return FolderListing::Failure(PictureError::NotFound,
                                      "resource folder \"" + std::string(folder) + "\" not found");
    for (auto& [key, entry] : pictures) {
        if (entry.picture != nullptr) {
            listing.pictures.push_back(entry.picture);
            continue;
        }
        // One picture that cannot be loaded fails the whole listing, so callers never receive a
        // partial one.
        PictureLookup loaded = LoadFile(entry.file);
        if (!loaded)
            return FolderListing::Failure(loaded.error, std::move(loaded.message));
        listing.pictures.push_back(std::move(loaded.value));
    }
    if (!texts.empty()) {
        // Only the first text file in sorted order is used. Roots merely break ties between equal
        // names, so a.txt in a later root beats b.txt in the first.
        const fs::path& file = texts.begin()->second;
        if (!ReadAll(file, listing.text))
            return FolderListing::Failure(PictureError::Unreadable,
                                          "cannot read text file " + file.string());
        // Drops a UTF-8 byte order mark so that the text starts with its real first character.
        if (listing.text.starts_with("\xEF\xBB\xBF"))
            listing.text.erase(0, 3);
        // Set apart from the text itself, because a text file may be present and empty.
        listing.hasText = true;
        listing.textName = WithoutExtension(file.filename().string());
    }
    return FolderListing::Success(std::move(listing));
}

}  // namespace engine
