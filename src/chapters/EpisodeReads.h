#pragma once

#include <memory>
#include <vector>

#include "frame/GameType.h"

namespace spotdiff {

struct LevelImageData;

// What the chapter screen reads of the player record, the level index and the remote chapter
// settings, with the values a missing record or settings object stands for: unlock progress 1,
// 200 chapters, the open-levels variant off, offline, the classic game type.
//
// Main loop only.
class EpisodeReads {
  public:
    // Chapters listed while no remote settings are up.
    static constexpr int kBuiltInChapters = 200;

    // The level index, empty without a player profile.
    static const std::vector<std::shared_ptr<LevelImageData>>& LevelIndex();
    static int LastUnlockChapter();
    static int LastUnlockClassicLevel();
    static int LastUnlockFunLevel();
    // The chapters the list offers (remote "noofchapter_episode").
    static int ChapterCount();
    // The open-levels variant (remote "abtest_episode"); 0 = off.
    static int AbTestEpisode();
    static bool IsOpenLevelsVariant() { return AbTestEpisode() != 0; }
    static bool IsOnline();
    static GameType CurrentGameType();
    static bool IsFunMode() { return CurrentGameType() == GameType::FunMode; }
    // Index entries of `chapter`; with `withContent`, only those whose content is on the device.
    static int EntriesOfChapter(int chapter, bool withContent);
    // Every level of `chapter` has its content on the device.
    static bool IsCompleteOnDevice(int chapter);
    // The index entry of level `levelNo` by its place in the index (level N at N - 1); null
    // when the index holds no such entry.
    static const LevelImageData* EntryAt(int levelNo);
};

}  // namespace spotdiff
