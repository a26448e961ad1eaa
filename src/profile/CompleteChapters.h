#pragma once

#include <memory>
#include <vector>

#include "profile/LevelImageData.h"

namespace spotdiff {

class UserProfileData;

// The chapters whose content is complete on the device, kept in the cloud layer's list (reached
// through the cloud port; nothing happens without a cloud layer).
//
// A refill looks at chapters 1 to 2 while the record's newest unlocked chapter is 1 (1 without
// a record), otherwise at as many chapters as the level index holds whole; a chapter whose
// index entries with content available number the levels per chapter is appended unless it is
// listed. Then the cloud layer's "every chapter is complete" flag is set to whether the list
// holds as many chapters as were looked at. Levels per chapter of 0 or less leave the list as
// it is (and say so in the log). Main loop only.
class CompleteChapters {
  public:
    // The levels of one chapter: the remote setting nooflevel_chapter_episode, 25 while no
    // remote settings are up.
    static int LevelsPerChapter();

    void Refill(const std::vector<std::shared_ptr<LevelImageData>>& levelIndex,
                const UserProfileData* record, int levelsPerChapter);
    // The cloud layer's list; null without a cloud layer.
    const std::vector<int>* Listed() const;
};

}  // namespace spotdiff
