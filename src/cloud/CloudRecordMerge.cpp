/*
 * Turns a cloud row and three device values into plain numbers with Read, then picks a verdict
 * from those numbers with Decide. Neither touches the record, so the caller has to apply the
 * outcome itself.
 */
#include "cloud/CloudRecordMerge.h"

#include "cloud/CloudItemValues.h"

namespace spotdiff {

CloudRecordMerge::Sides CloudRecordMerge::Read(const CloudItem& item, int localClassic,
                                               int localFun, int localCoins) {
    Sides sides;
    sides.localClassic = localClassic;
    sides.localFun = localFun;
    sides.localCoins = localCoins;
    sides.granted = CloudItemValues::NumberOr(item, "CoinsToAdd", 0);
    sides.cloudClassic = CloudItemValues::NumberOr(item, "LastUnlockClassicLevel", 0);
    sides.cloudFun = CloudItemValues::NumberOr(item, "LastUnlockFunLevel", 0);
    // INT_MIN is greater than no int, so a row without a balance cannot win the coin comparison in
    // Decide.
    sides.cloudCoins = CloudItemValues::NumberOr(item, "CoinBalance", INT_MIN);
    return sides;
}

CloudRecordMerge::Outcome CloudRecordMerge::Decide(const Sides& s) {
    const bool deviceNotBehind = s.localClassic >= s.cloudClassic && s.localFun >= s.cloudFun;
    const bool deviceAheadInOne = s.localClassic > s.cloudClassic || s.localFun > s.cloudFun;
    Outcome outcome;
    // Device 10 and 5 against cloud 12 and 5 copies the row; device 10 and 7 against the same
    // cloud goes on to the mixed case with tempClassic 12.
    if (s.granted >= 1 || (!deviceNotBehind && !deviceAheadInOne)) {
        outcome.verdict = Verdict::CopyCloud;
        outcome.tempClassic = s.cloudClassic;
        outcome.tempFun = s.cloudFun;
        return outcome;
    }
    if (deviceNotBehind)
        return outcome;
    outcome.verdict = Verdict::KeepDeviceTakeMore;
    if (s.cloudCoins > s.localCoins)
        outcome.coins = s.cloudCoins;
    if (s.cloudClassic > s.localClassic)
        outcome.tempClassic = s.cloudClassic;
    if (s.cloudFun > s.localFun)
        outcome.tempFun = s.cloudFun;
    return outcome;
}

}  // namespace spotdiff
