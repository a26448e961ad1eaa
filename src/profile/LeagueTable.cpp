/*
 * Turns a duel rank into a league number by looking it up in a list of starting ranks. The list is
 * copied from the remote settings when they supply one, so a table already built doesn't follow
 * later changes to them.
 */
#include "profile/LeagueTable.h"

#include <algorithm>

#include "profile/RemoteConfig.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

const std::vector<int>& LeagueTable::BuiltInThresholds() {
    static const std::vector<int> thresholds{0, 2, 5, 10, 17, 26, 37, 50, 64, 80, 100};
    return thresholds;
}

LeagueTable LeagueTable::Current() {
    const RemoteConfig* config = RemoteConfig::Existing();
    if (config == nullptr || config->multiplayer_Rank_Value_For_LeagueList.empty())
        return LeagueTable(BuiltInThresholds());
    return LeagueTable(std::vector<int>(config->multiplayer_Rank_Value_For_LeagueList.begin(),
                                        config->multiplayer_Rank_Value_For_LeagueList.end()));
}

int LeagueTable::LeagueOfRank(int rank, const std::vector<int>& thresholds) {
    if (rank <= 0 || thresholds.empty())
        return 1;
    // For rank 12 in the built-in list the first larger threshold is 17 at index 4, so the league
    // is 4.
    const auto above =
        std::find_if(thresholds.begin(), thresholds.end(), [rank](int t) { return t > rank; });
    const auto index = static_cast<int>(above - thresholds.begin());
    if (above != thresholds.end() && index > 0)
        return index;
    if (rank >= thresholds.back())
        return static_cast<int>(thresholds.size()) - 1;
    // Reached by a positive rank below the first threshold, such as 3 in a list starting at 5.
    return 1;
}

int LeagueTable::RankOf(const UserProfileData* record) {
    const int rank = record != nullptr ? record->_UserRank : 0;
    return rank < 1 ? 0 : rank;
}

}  // namespace spotdiff
