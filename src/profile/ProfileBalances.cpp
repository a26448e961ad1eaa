/*
 * Changes the player's coin and hint balances and tells listeners the new totals. One shared
 * routine serves both currencies, with a table of member pointers choosing the fields it works on.
 * It checks the whole change first, then updates the record, sends one cloud field and saves. The
 * functions that work on the held record go through the record's own setters and raise a notice
 * once a change has gone through.
 */
#include "profile/ProfileBalances.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace spotdiff {

namespace {

using Kind = UserProfileData::fieldToUpdateInAWS;
using Counter = int UserProfileData::*;

// One balance of the record (coins or hints): its total, its three running counters and the
// cloud field each kind of change is sent as.
struct Balance {
    // Pointers to members rather than to values, so one constant table works for whichever record
    // is passed in.
    Counter total;
    Counter free;
    Counter spent;
    Counter purchased;
    Kind adminKind;
    Kind freeKind;
    Kind spentKind;
    Kind purchasedKind;
};

constexpr Balance kCoins{&UserProfileData::_TotalCoins,
                         &UserProfileData::_FreeCoins,
                         &UserProfileData::_SpentCoins,
                         &UserProfileData::_PurchasedCoins,
                         Kind::coinsToAdd,
                         Kind::freeCoins,
                         Kind::spentCoins,
                         Kind::purchasedCoins};

constexpr Balance kHints{&UserProfileData::_TotalHints,
                         &UserProfileData::_FreeHints,
                         &UserProfileData::_SpentHints,
                         &UserProfileData::_PurchasedHints,
                         Kind::hintsToAdd,
                         Kind::freeHints,
                         Kind::spentHints,
                         Kind::purchasedHints};

// The kind numbers shared by CoinType and HintType.
constexpr int kFree = 0;
constexpr int kSpent = 1;
constexpr int kPurchased = 2;

bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Applies one change to `record`; not applied when it was refused and nothing happened.
BalanceChange ChangeBalance(UserProfileData& record, const Balance& balance, int amount, int kind,
                            bool fromAdmin) {
    // Added in 64 bits so the overflow can be seen: 2147483600 plus 100 would not fit an int, and
    // the change is refused.
    const std::int64_t newTotal = std::int64_t{record.*balance.total} + amount;
    if (!FitsInt(newTotal))
        return {};
    // Spending 80 from a balance of 50 is refused, while an operator may push the total below
    // zero. Additions pass even if the total stays negative.
    if (amount < 0 && !fromAdmin && newTotal < 0)
        return {};

    // The first match wins: the operator flag overrides the kind.
    Counter counter = nullptr;
    // The sign of the amount alone moves the total; the kind only selects the counter and the
    // cloud field.
    std::int64_t step = amount;
    Kind cloudKind = balance.freeKind;
    if (fromAdmin) {
        counter = balance.free;
        cloudKind = balance.adminKind;
    } else if (kind == kPurchased) {
        counter = balance.purchased;
        cloudKind = balance.purchasedKind;
    } else if (kind == kSpent) {
        // The spent counter sums magnitudes, so a spend passed as a negative amount grows it.
        counter = balance.spent;
        // Widened before taking the magnitude, because the lowest int has no positive counterpart
        // in int. A spend of -30 lowers the total by 30 and raises the spent counter by 30.
        step = std::llabs(std::int64_t{amount});
        cloudKind = balance.spentKind;
    } else if (kind == kFree) {
        counter = balance.free;
        cloudKind = balance.freeKind;
    }
    // The last check before anything is written, so a refusal leaves total and counter both
    // unchanged.
    if (counter != nullptr && !FitsInt(std::int64_t{record.*counter} + step))
        return {};

    record.*balance.total = static_cast<int>(newTotal);
    // A kind outside the three known numbers has no counter: the total still changes and is saved,
    // but nothing goes to the cloud.
    if (counter != nullptr) {
        record.*counter = static_cast<int>(record.*counter + step);
        record.UserProfileDataClassToAWS(cloudKind);
    }
    // The save's result travels beside the applied flag. A failed save doesn't undo the change in
    // the record.
    return BalanceChange{true, record.UserProfileDataClassToXml(true)};
}

}  // namespace

BalanceChange ProfileBalances::ChangeRecordCoins(UserProfileData& record, int amount, CoinType kind,
                                                 bool fromAdmin) {
    return ChangeBalance(record, kCoins, amount, static_cast<int>(kind), fromAdmin);
}

BalanceChange ProfileBalances::ChangeRecordHints(UserProfileData& record, int amount, HintType kind,
                                                 bool fromAdmin) {
    return ChangeBalance(record, kHints, amount, static_cast<int>(kind), fromAdmin);
}

BalanceChange ProfileBalances::ChangeCoins(int amount, CoinType kind, bool fromAdmin) {
    if (record_ == nullptr)
        return {};
    BalanceChange change = record_->setTotalCoinsInDatabase(amount, kind, fromAdmin);
    // Announced only after the record has changed, so listeners get the new total and a refused
    // change raises no notice.
    if (change)
        AnnounceCoins();
    return change;
}

BalanceChange ProfileBalances::ChangeHints(int amount, HintType kind, bool fromAdmin) {
    if (record_ == nullptr)
        return {};
    BalanceChange change = record_->setTotalHintsInDatabase(amount, kind, fromAdmin);
    if (change)
        AnnounceHints();
    return change;
}

void ProfileBalances::AnnounceCoins() const {
    // Passes the whole balance, not the amount of the change, so it can also be called when
    // nothing has changed.
    if (record_ != nullptr)
        notice_.Raise(GameDataType::Coin, record_->_TotalCoins);
}

void ProfileBalances::AnnounceHints() const {
    if (record_ != nullptr)
        notice_.Raise(GameDataType::HintPower, record_->_TotalHints);
}

}  // namespace spotdiff
