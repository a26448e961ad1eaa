/*
 * Applies a duel's outcome to the player record and works out which levels a duel uses. A recorded
 * match changes the counters in memory first, then sends one of them to the cloud and saves, so
 * both steps see the new values.
 */
#include "profile/DuelRecords.h"

#include <algorithm>

#include "profile/ListShuffle.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

using Kind = UserProfileData::fieldToUpdateInAWS;

engine::FileResult DuelRecords::RecordMatch(int iWin, int* rankBefore) {
    UserProfileData& r = record_;
    Kind kind = Kind::TotalMultiplayerTied;
    // Has to run before the rank moves, or the caller would receive the new rank. A tie never
    // calls it, so the caller's value stays untouched.
    const auto rememberRank = [&] {
        if (rankBefore != nullptr)
            *rankBefore = r._UserRank;
    };
    if (iWin == -1) {
        ++r._TotalMultiplayerLost;
        rememberRank();
        r._UserRank = std::max(r._UserRank - 1, 0);
        // A loss that ends a winning run only clears it: 3 becomes 0, the next loss gives -1. A
        // win out of a losing run counts at once: -2 becomes 1.
        r._WinStrike = r._WinStrike > 0 ? 0 : r._WinStrike - 1;
        kind = Kind::TotalMultiplayerLost;
    } else if (iWin == 1) {
        ++r._TotalMultiplayerWon;
        rememberRank();
        ++r._UserRank;
        r._WinStrike = (r._WinStrike < 0 ? 0 : r._WinStrike) + 1;
        kind = Kind::TotalMultiplayerWon;
    } else {
        ++r._TotalMultiplayerTied;
    }
    r.UserProfileDataClassToAWS(kind);
    return r.UserProfileDataClassToXml(true);
}

void DuelRecords::SendMatchCounter(int result) {
    if (result == 0)
        record_.UserProfileDataClassToAWS(Kind::TotalMultiplayerTied);
    else if (result == 1)
        record_.UserProfileDataClassToAWS(Kind::TotalMultiplayerWon);
    else if (result == -1)
        record_.UserProfileDataClassToAWS(Kind::TotalMultiplayerLost);
}

std::vector<int> DuelRecords::Levels(std::vector<int>& otherPlayerChapters,
                                     const std::vector<int>* deviceChapters, int levelsPerChapter) {
    ListShuffle::Shuffle(otherPlayerChapters);
    std::vector<int> common;
    const std::vector<int> none;
    // The common chapters keep the device's order, because the opponent's list is only searched
    // for membership.
    for (int chapter : deviceChapters != nullptr ? *deviceChapters : none)
        if (std::find(otherPlayerChapters.begin(), otherPlayerChapters.end(), chapter) !=
            otherPlayerChapters.end())
            common.push_back(chapter);

    std::vector<int> levels;
    if (levelsPerChapter <= 0 || common.empty())
        return levels;
    for (int i = 1; i <= levelsPerChapter; ++i) {
        // With 20 levels per chapter and common chapters 3 and 5, the list runs 41, 81, 42, 82 and
        // so on.
        levels.push_back(i + levelsPerChapter * (common[0] - 1));
        if (common.size() >= 2)
            levels.push_back(i + levelsPerChapter * (common[1] - 1));
    }
    return levels;
}

}  // namespace spotdiff
