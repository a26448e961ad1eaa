#pragma once

#include <memory>
#include <string>
#include <vector>

#include "profile/LevelImageData.h"

namespace spotdiff {

class ContentFolders;

// The content half of the level index: which name each level's content goes by, whether that
// content is on the device and which chapter the level belongs to. The play fields come from
// the progress file beforehand; this class never adds, drops or reorders entries.
//
// Entries are found by level number, never by list position alone: an entry stands at
// position n - 1 when the index is in order, and is searched for otherwise, so an index that
// lost its order names the right levels all the same. Availability is only ever set, never
// cleared.
class LevelIndexBuilder {
  public:
    using LevelList = std::vector<std::shared_ptr<LevelImageData>>;

    struct Settings {
        // The first level that is not built in.
        int builtInLimit = 51;
        int levelsPerChapter = 25;
        // "NewUserNewLevelDifficulty" is 1: the levels of chapters 1 to 40 lose their mode
        // tags (their "_H" stays).
        bool plainEarlyChapters = false;
    };

    // The last chapter whose levels lose their mode tags on the newer level difficulty.
    static constexpr int kLastPlainChapter = 40;
    static constexpr int kEventLevels = 25;

    // Names and marks the built-in levels, then every content folder of a level from the
    // built-in limit up that the index holds (the folder listed later by name wins for one
    // level), sets every entry's chapter and removes the tags the settings ask for. A folder
    // of a built-in level is ignored and logged: it never renames the level, whose bundle is
    // found by its built-in name. Folders of no level, or beyond the index, are left alone.
    static void Build(LevelList& index, const ContentFolders& folders, const Settings& settings);
    // Names the event levels 1 to 25 the index holds and marks them available.
    static void NameEventLevels(LevelList& eventIndex);

    // Built-in level names: the number, with "_H" for levels 8, 12, 18, 24, 31, 36, 42, 48.
    static std::string BuiltInLevelName(int levelNo);
    // Event level names: 6_rm, 12_sm, 18_nm, 24_bm; "_H" on 4, 10, 15 and 21; else the number.
    static std::string EventLevelName(int levelNo);
    // The index's entry of level `levelNo`: at position levelNo - 1 when it stands there, else
    // the first entry of that number; null when the index holds none.
    static LevelImageData* EntryOf(const LevelList& index, int levelNo);
};

}  // namespace spotdiff
