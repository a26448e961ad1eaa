#pragma once

#include <climits>
#include <optional>

#include "profile/AttributeField.h"

namespace spotdiff {

// The merge rule between the device's player record and the player's cloud profile row, as
// pure rules over the two sides' unlock levels, coin balances and the operator's grant, so the
// sync only gathers the facts and applies the answer.
//
// In this order, the first that holds decides:
// - the operator granted coins ("CoinsToAdd" 1 or more): the cloud row is copied;
// - the device is not behind in either mode (ties count as not behind): the device's record
//   stays as it is;
// - each side is ahead in one mode: the device's record stays, but takes the cloud's coin
//   balance when that is higher, and remembers each cloud unlock level that is ahead;
// - otherwise (the cloud ahead in one mode and not behind in the other): the cloud row is
//   copied.
// A copy remembers both cloud unlock levels, whatever their size; the record's own unlock
// levels are raised to them later, by the level sync, never by the merge.
class CloudRecordMerge {
  public:
    struct Sides {
        int localClassic = 0;
        int localFun = 0;
        int localCoins = 0;
        // The cloud row's values; a missing or unreadable grant and unlock level count as 0,
        // a missing or unreadable balance as no balance at all (never higher).
        int granted = 0;
        int cloudClassic = 0;
        int cloudFun = 0;
        int cloudCoins = INT_MIN;
    };

    enum class Verdict {
        CopyCloud,           // the cloud row is copied into the record
        KeepDevice,          // nothing changes on the device
        KeepDeviceTakeMore,  // the record stays and takes what the cloud holds more of
    };

    struct Outcome {
        Verdict verdict = Verdict::KeepDevice;
        // The coin balance the record takes; none keeps its own.
        std::optional<int> coins;
        // The cloud unlock levels to remember as ahead of the device; none keeps the values
        // remembered before.
        std::optional<int> tempClassic;
        std::optional<int> tempFun;
    };

    // The sides read from a cloud row and the device's record values.
    static Sides Read(const CloudItem& item, int localClassic, int localFun, int localCoins);
    static Outcome Decide(const Sides& sides);
};

}  // namespace spotdiff
