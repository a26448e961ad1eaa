#pragma once

#include <vector>

namespace spotdiff {

class UserProfileData;

// The duel leagues: ascending ranks at which leagues start (the remote setting
// multiplayer_Rank_Value_For_League, or the built-in "0,2,5,10,17,26,37,50,64,80,100" while no
// remote settings are up or their list is empty), and the league a rank falls into. Leagues
// count from 1, except that a list of one threshold puts the ranks at or above it in league 0
// (the count less one, as for any list).
class LeagueTable {
  public:
    explicit LeagueTable(std::vector<int> thresholds) : thresholds_(std::move(thresholds)) {}
    // The table the remote settings give now.
    static LeagueTable Current();
    static const std::vector<int>& BuiltInThresholds();

    int LeagueOf(int rank) const { return LeagueOfRank(rank, thresholds_); }
    // A rank of 0 or less is league 1; otherwise the index of the first threshold above the
    // rank when that is not the first; a rank at or beyond the last threshold is the last
    // league (the count less one); anything else league 1. An empty list gives league 1.
    static int LeagueOfRank(int rank, const std::vector<int>& thresholds);

    // The record's duel rank, never below 0; 0 without a record.
    static int RankOf(const UserProfileData* record);

  private:
    std::vector<int> thresholds_;
};

}  // namespace spotdiff
