#pragma once

#include <vector>

#include "engine/FileSystem.h"

namespace spotdiff {

class UserProfileData;

// The player's duel results on the record and the levels a duel is played on.
//
// A result: -1 lost, 1 won, anything else tied. A win or a loss hands the rank before it to
// the caller's keeper (the profile controller's PreUserRank, when one is up), moves the rank
// (never below 0) and the streak (positive: wins in a row; negative: losses in a row); a tie
// only counts. The matching counter is sent to the cloud, then the record is saved stamped.
//
// The duel levels come from the first (and second) chapter complete on this device that the
// opponent also has. Main loop only.
class DuelRecords {
  public:
    explicit DuelRecords(UserProfileData& record) : record_(record) {}

    // `rankBefore` may be null (nobody keeps it). Returns the save's result.
    engine::FileResult RecordMatch(int iWin, int* rankBefore);
    // Sends the counter of a result (0 tied, 1 won, -1 lost) to the cloud; anything else sends
    // nothing. No save.
    void SendMatchCounter(int result);

    // Shuffles `otherPlayerChapters` in place (the caller's list stays shuffled), takes the
    // device's complete chapters (`deviceChapters`, in their order; null for none) that the
    // opponent has, and gives levels 1 to `levelsPerChapter` of the first common chapter,
    // interleaved with those of the second when there is one. Empty when they share no
    // chapter or `levelsPerChapter` is 0 or less: the opponent's list comes from the network.
    static std::vector<int> Levels(std::vector<int>& otherPlayerChapters,
                                   const std::vector<int>* deviceChapters, int levelsPerChapter);

  private:
    UserProfileData& record_;
};

}  // namespace spotdiff
