/*
 * Fills in the content side of a level list that already exists: built-in names first, then the
 * names of folders found on disk, then a last pass over the list for chapters and tag removal. The
 * order matters, because the last pass strips tags from whatever name the earlier two left. Both
 * naming passes look entries up by level number, so a level the list lacks is passed over instead
 * of added.
 */
#include "chapters/LevelIndexBuilder.h"

#include <algorithm>
#include <array>

#include "chapters/ContentFolders.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace spotdiff {

LevelImageData* LevelIndexBuilder::EntryOf(const LevelList& index, int levelNo) {
    if (levelNo < 1)
        return nullptr;
    // Level 5 is tried at position 4 first. The number found there is compared too, so a shifted
    // or gapped list falls through to the search below.
    if (static_cast<std::size_t>(levelNo) <= index.size()) {
        LevelImageData* atPosition = index[static_cast<std::size_t>(levelNo - 1)].get();
        if (atPosition != nullptr && atPosition->levelNo == levelNo)
            return atPosition;
    }
    const auto found = std::find_if(index.begin(), index.end(), [levelNo](const auto& entry) {
        return entry && entry->levelNo == levelNo;
    });
    return found == index.end() ? nullptr : found->get();
}

void LevelIndexBuilder::Build(LevelList& index, const ContentFolders& folders,
                              const Settings& settings) {
    // The limit is exclusive: with 51, levels 1 to 50 are named here and 51 is the first that a
    // folder may name.
    for (int level = 1; level < settings.builtInLimit; ++level) {
        if (LevelImageData* entry = EntryOf(index, level)) {
            entry->levelName = BuiltInLevelName(level);
            entry->isDataAvailable = true;
        }
    }

    if (folders.HasRoot() && engine::FileSystem::FolderExists(folders.Root())) {
        const auto listed = engine::FileSystem::ListFolderNames(folders.Root());
        if (!listed)
            engine::LogWarning("LevelIndex") << "content folders not listed: " << listed.message;
        for (const std::string& name : listed.value) {
            const int levelNo = ContentFolders::LevelNumberOf(name);
            if (levelNo >= 1 && levelNo < settings.builtInLimit) {
                engine::LogWarning("LevelIndex")
                    << "content folder \"" << name << "\" ignored: level " << levelNo
                    << " is built in";
                continue;
            }
            // A number below 1 gets past the built-in test above and is turned down here, since
            // EntryOf answers null for it.
            if (LevelImageData* entry = EntryOf(index, levelNo)) {
                entry->levelName = name;
                entry->isDataAvailable = true;
            }
        }
    }

    // Kept at 1 or more because the chapter formula divides by it.
    const int perChapter = std::max(1, settings.levelsPerChapter);
    for (const auto& entry : index) {
        if (!entry)
            continue;
        // With 25 levels to a chapter, level 25 gives 24 / 25 + 1 = 1 and level 26 gives 25 / 25 +
        // 1 = 2.
        entry->chapterNo = (entry->levelNo - 1) / perChapter + 1;
        if (settings.plainEarlyChapters && entry->chapterNo <= kLastPlainChapter)
            entry->levelName = ContentFolders::WithoutModeTags(entry->levelName);
    }
}

void LevelIndexBuilder::NameEventLevels(LevelList& eventIndex) {
    for (int level = 1; level <= kEventLevels; ++level) {
        if (LevelImageData* entry = EntryOf(eventIndex, level)) {
            entry->levelName = EventLevelName(level);
            entry->isDataAvailable = true;
        }
    }
}

std::string LevelIndexBuilder::BuiltInLevelName(int levelNo) {
    static constexpr std::array<int, 8> kHardLevels{8, 12, 18, 24, 31, 36, 42, 48};
    std::string name = std::to_string(levelNo);
    if (std::find(kHardLevels.begin(), kHardLevels.end(), levelNo) != kHardLevels.end())
        name += "_H";
    return name;
}

std::string LevelIndexBuilder::EventLevelName(int levelNo) {
    static constexpr std::array<int, 4> kHardLevels{4, 10, 15, 21};
    std::string name = std::to_string(levelNo);
    switch (levelNo) {
        case 6:
            return name + "_rm";
        case 12:
            return name + "_sm";
        case 18:
            return name + "_nm";
        case 24:
            return name + "_bm";
        default:
            break;
    }
    if (std::find(kHardLevels.begin(), kHardLevels.end(), levelNo) != kHardLevels.end())
        name += "_H";
    return name;
}

}  // namespace spotdiff
