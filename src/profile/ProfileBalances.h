#pragma once

#include "engine/Notice.h"
#include "frame/GameDataType.h"
#include "profile/CoinType.h"
#include "profile/HintType.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

// The coin and hint balances of one player record: a change moves the total and the kind's
// running counter, sends the kind's single-field cloud update, saves the record stamped and
// then raises the balance notice with the new total.
//
// Kinds, first match wins: the operator flag (grants through the cloud) counts the amount as
// free and sends the operator's kind, whatever the kind argument says; purchased, spent (the
// counter sums magnitudes, so a spend passed negative grows it) and free move their counter
// and send their kind. A kind value outside the enum moves the total only: no counter, no cloud
// update, but the save (and the notice) still happen.
//
// Refused, with nothing changed, saved, sent or raised (the result is false): there is no
// record; a spend that is not the operator's would take the total below zero; the total or the
// counter would leave the 32-bit range. A failed save does not undo the change: the result's
// `save` tells the caller. The notice is raised after the save, so a listener reading the
// record sees it saved, and it may change the balance again from inside the notice.
//
// A view over the record the controller holds; it keeps no state of its own. Main loop only.
class ProfileBalances {
  public:
    using Notice = engine::Notice<GameDataType, int>;

    // `record` may be null (no record yet): totals read 0 and every change is refused.
    ProfileBalances(UserProfileData* record, Notice& notice) : record_(record), notice_(notice) {}

    int Coins() const { return record_ != nullptr ? record_->_TotalCoins : 0; }
    int Hints() const { return record_ != nullptr ? record_->_TotalHints : 0; }

    BalanceChange ChangeCoins(int amount, CoinType kind, bool fromAdmin);
    BalanceChange ChangeHints(int amount, HintType kind, bool fromAdmin);

    // Raises the notice with the total as it is (after the cloud merge replaced it, or for
    // labels shown before the record existed); changes and saves nothing, raises nothing
    // without a record.
    void AnnounceCoins() const;
    void AnnounceHints() const;

    // The change on the record alone, without the notice: what the record's own balance
    // operations do.
    static BalanceChange ChangeRecordCoins(UserProfileData& record, int amount, CoinType kind,
                                           bool fromAdmin);
    static BalanceChange ChangeRecordHints(UserProfileData& record, int amount, HintType kind,
                                           bool fromAdmin);

  private:
    UserProfileData* record_;
    Notice& notice_;
};

}  // namespace spotdiff
