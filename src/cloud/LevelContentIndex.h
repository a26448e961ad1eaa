#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "profile/LevelImageData.h"

namespace spotdiff {

// How downloaded level content is entered in the level index: which entry stands for a level,
// the name an entry takes from its content folder, and which folder on the device holds a
// level. Shared by the archive chains and the update pass.
class LevelContentIndex {
  public:
    using LevelList = std::vector<std::shared_ptr<LevelImageData>>;

    static constexpr int kLevelsPerChapter = 25;
    // The last chapter whose index names drop the mode tags for players on the newer level
    // difficulty.
    static constexpr int kLastPlainChapter = 40;

    static int ChapterOf(int levelNo);

    // The entry of level `levelNo`: at position levelNo - 1 when it stands there, else the
    // first of that number; null when the index holds none.
    static LevelImageData* EntryOf(const LevelList& index, int levelNo);

    // The folder name without its mode tags ("_nm", "_sm", "_rm", "_bm", wherever they stand).
    static std::string WithoutModeTags(std::string name);
    // The index name of a content folder: the folder name, without its mode tags for players
    // on the newer level difficulty in chapters 1 to kLastPlainChapter.
    static std::string IndexName(const std::string& folder, int levelNo, bool newLevelDifficulty);
    // The same, the difficulty read from the stored "NewUserNewLevelDifficulty" (1 = newer).
    static std::string IndexName(const std::string& folder, int levelNo);

    // Marks `entry` as level `levelNo` with its content on the device in `folder`.
    static void SetContent(LevelImageData& entry, int levelNo, const std::string& folder);
    // Appends such an entry to the index.
    static void AppendEntry(LevelList& index, int levelNo, const std::string& folder);

    // The first content folder in `root` (by name) that belongs to level `levelNo`: its name up
    // to the first "_" is that number, whatever tags follow ("1305_H", "1310_nm_H"). Empty
    // when none.
    static std::filesystem::path FolderOfLevel(const std::filesystem::path& root, int levelNo);
    // The content folder in `root` holding level `levelNo` named `levelName` in the index: the
    // folder of that name, else one of that level whose name without mode tags is the same
    // (the index drops the tags of early chapters while the folder keeps them). Empty when
    // none.
    static std::filesystem::path PresentFolder(const std::filesystem::path& root, int levelNo,
                                               const std::string& levelName);
};

}  // namespace spotdiff
