#pragma once

#include <memory>
#include <vector>

#include "profile/AttributeField.h"

namespace spotdiff {

struct LevelImageData;
class UserProfile;
class UserProfileData;

// The progress commit of a won level (ManageNextLevelPref): the unlock of the next level, the
// player record, the level's progress row, the cloud copies, the mode achievements and the
// early download of the next chapter. Nothing is committed with downloaded content switched
// off or in a duel, whose match end takes over.
//
// Unlock rules:
// - fun mode: every play of a night, speed or robot level reports the mode's fun-mode event
//   ("torch", "speed", "robot"); the mode is marked played on the level's entry (its first play
//   of that mode reports the mode's achievement: night 6, speed 8, robot 10; the third mode of
//   one level reports 3 and the all-modes event); the fun unlock moves past the level when the
//   level is the newest fun level;
// - special event: the event unlock moves past the newest level ("LastUnlockEventLevel"; the
//   session count is stored when it reaches the event's opening level), the entry is marked
//   completed and the row written to the event file;
// - classic: the unlock moves past the newest level, or with `abtest_episode` 1 to the first
//   level of the next chapter from any level of the newest chapter; a replay of an older
//   level unlocks nothing, saves no record and sends nothing, but its row is still written.
//   Tag achievements ("nm" 6, "sm" 8, "rm" 10 in the level name) only for a first clear.
// Reaching `Multiplayer_UnlockAfterLevels` stores "is_Multiplayer_Unlocked" = 1.
//
// When the cloud record (the last merge) is further ahead than the new unlock, the unlock is
// the larger of the two, decided once and saved with the record at once; only an unlock at
// least the cloud's is sent.
//
// Write order: the level's row (completed) is saved before the player record, and the cloud
// copies go last. A kill between the two saves leaves the level completed with the unlock
// where it was, so the next launch at worst offers the level again; the record is saved whole
// by the profile layer, so its coins are never lost.
//
// Main loop only.
class ProgressCommit {
  public:
    // Levels per chapter while no remote value is set.
    static constexpr int kDefaultLevelsPerChapter = 25;

    // Commits the progress of the level just won (LevelChoice's level); nothing in a duel or
    // in a build without content bundles.
    static void ManageNextLevelPref();

    // Moves the classic unlock past a finished classic level: with the open-levels variant
    // to the first level of the next chapter (only when the unlock is still inside the
    // level's chapter), otherwise to the level after it (only when it was the newest).
    // Returns whether the unlock moved. Callers decide what counts as the variant being on.
    static bool UnlockPastClassicLevel(UserProfileData& record, const LevelImageData& entry,
                                       bool openLevels);

  private:
    // The unlock a won level may have moved and the cloud's copy it is weighed against.
    struct UnlockMove {
        bool unlocked = false;
        const char* name = "LastUnlockClassicLevel";
        int* unlock = nullptr;
        int cloudUnlock = 0;
    };

    // The steps of the commit, in the order ManageNextLevelPref runs them.
    static void CommitEventLevel(UserProfile& profile, int levelNo);
    static UnlockMove CommitFunLevel(UserProfile& profile, LevelImageData& entry,
                                     UserProfileData& record);
    static UnlockMove CommitClassicLevel(const UserProfile& profile, LevelImageData& entry,
                                         UserProfileData& record);
    static void CommitUnlock(UserProfileData& record, const UnlockMove& move);

    // The version and adverts attributes (see the class comment of the unlock steps).
    static void AddVersionAndAdverts(UserProfileData& record,
                                     std::vector<AttributeField>& attributes);
    static void CheckDuelUnlock(const UserProfileData& record);
    static void TagAchievements(const LevelImageData& entry);
    static void EarlyChapterDownload(const LevelImageData& entry, const UserProfileData& record);
};

}  // namespace spotdiff
