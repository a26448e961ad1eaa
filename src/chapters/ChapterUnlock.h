#pragma once

#include <memory>
#include <vector>

namespace spotdiff {

struct LevelImageData;
class UserProfile;

// The unlock of the chapter after the newest unlocked one (L below): when it is due, and what
// it commits. The chapter screen runs the check after each list build and plays the unlock
// around the commit; the level-complete window's Next commits an unlock at a chapter's end.
//
// Commit, in this order: achievement 9 set to L (the chapters finished), L raised by 1, the
// player record saved with a new time stamp, the new chapter sent to the cloud profile, and
// the stored "LastOpenChapter" set to the new chapter. A record that cannot be written is
// logged and the unlock stays in memory; the next save carries it.
//
// Main loop only.
class ChapterUnlock {
  public:
    using LevelList = std::vector<std::shared_ptr<LevelImageData>>;

    // What the check reads, gathered by the caller.
    struct Progress {
        int lastUnlockChapter = 1;
        // The newest level: the fun mode's in the fun mode, else the classic one.
        int newestLevel = 1;
        int levelsPerChapter = 25;
        int chapters = 200;
        // `abtest_episode`: not 0 is the open-levels variant.
        int openLevelsVariant = 0;
    };

    // Whether chapter L + 1 unlocks now. Never once L has reached the number of chapters, and
    // only while the index reaches the end of chapter L + 1. In the open-levels variant every
    // level of chapter L must be completed (its content plays no part); otherwise chapter L
    // must be finished (the newest level is the first after it) and chapter L + 1 complete on
    // the device.
    static bool IsDue(const LevelList& index, const Progress& progress);
    // The check over the profile's record, index and the remote settings.
    static bool IsDue(const UserProfile& profile);
    // Commits the unlock of chapter L + 1 on the profile's record; returns the new chapter, or
    // 0 (nothing changed) without a record.
    static int Commit(UserProfile& profile);

    // Index entries of `chapter`, and those of them with content on the device.
    static int EntriesOfChapter(const LevelList& index, int chapter, bool withContent);
};

}  // namespace spotdiff
