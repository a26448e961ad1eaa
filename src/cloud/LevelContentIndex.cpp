/*
 * Ties level numbers to index entries and to the content folders on the device. An index name can
 * lack the mode tags its folder still carries, so SetContent writes names through IndexName, and
 * PresentFolder strips both sides before comparing them. Nothing is kept between calls: the caller
 * passes the index or root folder, and the difficulty is read from the engine's settings when a
 * name is made.
 */
#include "cloud/LevelContentIndex.h"

#include <utility>

#include "cloud/LevelArchiveUnpacker.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/SettingsStore.h"

namespace spotdiff {

namespace {

// A name that is one entry directly inside a folder.
bool IsPlainName(std::string_view name) {
    // The length 3 is given so that the NUL belongs to the set; a plain literal would end before
    // it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The search resumes where the cut closed, so "_nm_nm" loses both tags. `part` must not be empty,
// or the loop would not end.
std::string RemoveAll(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

}  // namespace

int LevelContentIndex::ChapterOf(int levelNo) {
    // Levels 1 to 25 give chapter 1, 26 gives 2, and 1301 gives 1300 / 25 + 1 = 53.
    return (levelNo - 1) / kLevelsPerChapter + 1;
}

LevelImageData* LevelContentIndex::EntryOf(const LevelList& index, int levelNo) {
    // The position is only a shortcut: entries are appended in any order, so the number stored
    // there must match too. The pointer returned stays owned by the index.
    if (levelNo >= 1 && static_cast<std::size_t>(levelNo) <= index.size() && index[levelNo - 1] &&
        index[levelNo - 1]->levelNo == levelNo)
        return index[levelNo - 1].get();
    for (const auto& entry : index)
        if (entry && entry->levelNo == levelNo)
            return entry.get();
    return nullptr;
}

std::string LevelContentIndex::WithoutModeTags(std::string name) {
    for (std::string_view tag : {"_nm", "_sm", "_rm", "_bm"})
        name = RemoveAll(std::move(name), tag);
    return name;
}

std::string LevelContentIndex::IndexName(const std::string& folder, int levelNo,
                                         bool newLevelDifficulty) {
    // Level 1000 is in chapter 40 and can still lose its tags; level 1001 is in chapter 41 and
    // keeps them.
    const bool plain = newLevelDifficulty && ChapterOf(levelNo) <= kLastPlainChapter;
    return plain ? WithoutModeTags(folder) : folder;
}

std::string LevelContentIndex::IndexName(const std::string& folder, int levelNo) {
    engine::Engine* current = engine::Engine::Current();
    // With no engine running or no stored value, the tags stay.
    const bool newer =
        current != nullptr && current->Settings().GetInt("NewUserNewLevelDifficulty", 0) == 1;
    return IndexName(folder, levelNo, newer);
}

void LevelContentIndex::SetContent(LevelImageData& entry, int levelNo, const std::string& folder) {
    entry.levelNo = levelNo;
    entry.levelName = IndexName(folder, levelNo);
    entry.chapterNo = ChapterOf(levelNo);
    entry.isDataAvailable = true;
}

// Does not look for an existing entry; a caller that wants one per level asks EntryOf first.
void LevelContentIndex::AppendEntry(LevelList& index, int levelNo, const std::string& folder) {
    auto entry = std::make_shared<LevelImageData>();
    SetContent(*entry, levelNo, folder);
    index.push_back(std::move(entry));
}

std::filesystem::path LevelContentIndex::FolderOfLevel(const std::filesystem::path& root,
                                                       int levelNo) {
    // The bare number is the common name: found without listing the folder.
    if (const std::filesystem::path bare = root / std::to_string(levelNo);
        engine::FileSystem::FolderExists(bare))
        return bare;
    auto folders = engine::FileSystem::ListFolders(root, engine::ListOrder::ByName);
    if (!folders)
        return {};
    for (const std::filesystem::path& folder : folders.value) {
        if (LevelArchiveUnpacker::LevelOfFolderName(folder.filename().string()) == levelNo)
            return folder;
    }
    return {};
}

std::filesystem::path LevelContentIndex::PresentFolder(const std::filesystem::path& root,
                                                       int levelNo, const std::string& levelName) {
    // An empty name would make the joined path the root itself, which exists and would pass for
    // the level's folder.
    if (IsPlainName(levelName) && engine::FileSystem::FolderExists(root / levelName))
        return root / levelName;
    auto folders = engine::FileSystem::ListFolders(root, engine::ListOrder::ByName);
    if (!folders)
        return {};
    for (const std::filesystem::path& folder : folders.value) {
        const std::string name = folder.filename().string();
        // An index name "301" finds the folder "301_nm", but not "301_H", whose tag is no mode
        // tag.
        if (LevelArchiveUnpacker::LevelOfFolderName(name) == levelNo &&
            WithoutModeTags(name) == WithoutModeTags(levelName))
            return folder;
    }
    return {};
}

}  // namespace spotdiff
