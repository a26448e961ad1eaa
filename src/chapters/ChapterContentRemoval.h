#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace spotdiff {

// Removes the content folders of a range of levels from "<data>/LevelData" to free storage,
// and counts the bytes it freed. A level's folder is "LevelData/<number>" or any folder whose
// name reads as that number before its first "_" ("51_nm" is level 51, never "151_nm"); every
// folder of the level goes, so no stale copy of its pictures is left to be found later.
//
// The count covers every regular file removed, the pictures in the sub-folders included, so
// the figure shown to the player is what the device gained. Links are removed as links and
// never followed, and only plain-named folders directly inside the content folder are touched
// (ContentFolders::RemoveLevelFolder). A folder that cannot be removed is logged; when its
// removal took some files before it stopped, those are counted and the level, no longer whole,
// is among the removed ones.
//
// Knows nothing of the level index or the fetch state: the caller decides which levels may go.
class ChapterContentRemoval {
  public:
    struct Outcome {
        // Levels with at least one folder removed, ascending.
        std::vector<int> removedLevels;
        // Bytes of the regular files of the removed folders.
        std::int64_t freedBytes = 0;
    };

    explicit ChapterContentRemoval(std::filesystem::path dataFolder);

    // Removes the folders of levels `first` to `last`, skipping those for which `keep` is
    // true. Nothing happens without a content folder or with an empty range.
    template <class Keep>
    Outcome RemoveLevels(int first, int last, Keep keep) const {
        std::vector<int> levels;
        for (int level = first; level <= last; ++level) {
            if (!keep(level))
                levels.push_back(level);
        }
        return RemoveListed(levels);
    }

  private:
    Outcome RemoveListed(const std::vector<int>& levels) const;

    std::filesystem::path dataFolder_;
};

}  // namespace spotdiff
