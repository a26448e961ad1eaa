/*
 * Adds a win's share to a stored star fill and pays coins and hints when the fill is complete.
 * CommitWin saves the new fill together with a pending mark, then credits the profile and removes
 * the mark once both balances are saved. If the run ends in between, the mark survives and
 * SettlePending pays what is still owed. Credit pays by the same mark-first route without touching
 * the fill.
 */
#include "results/StarReward.h"

#include <vector>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/ExtentionMenthods.h"
#include "profile/CoinType.h"
#include "profile/HintType.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

namespace {

// The result has at least one piece, even for an empty text, which is why callers may read
// pieces[0] unchecked. "5,2" gives "5" and "2", and "5," gives "5" and an empty piece. The pieces
// are views into `text`, which must outlive them.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        pieces.push_back(
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (comma == std::string_view::npos)
            return pieces;
        start = comma + 1;
    }
}

}  // namespace

// Each amount falls back to its own default, so a setting with only a coin part keeps the default
// hints. Pieces after the second are ignored.
StarReward::Amounts StarReward::ParseReward(std::string_view setting) {
    const Amounts defaults;
    const std::vector<std::string_view> pieces = SplitAtCommas(setting);
    Amounts amounts;
    amounts.coins = ExtentionMenthods::TryParseInt(pieces[0], defaults.coins);
    if (pieces.size() > 1)
        amounts.hints = ExtentionMenthods::TryParseInt(pieces[1], defaults.hints);
    return amounts;
}

// Works out the result without storing anything. With 0.5 stored, a share of 0.2 and a threshold
// of 0.93, the bar shows and keeps 0.7. With 0.78 and 0.3 it shows 1 and keeps 0: the surplus is
// not carried over. Reaching 1 pays even if the threshold is set higher.
StarReward::Outcome StarReward::Decide(float stored, float share, float fullValue) {
    Outcome outcome;
    outcome.before = stored;
    const float after = stored + share;
    // A fill that reaches the threshold in decimals (0.78 + 0.15) must pay although its float
    // sum falls a rounding step short.
    constexpr float kRounding = 1e-5f;
    outcome.full = after + kRounding >= fullValue || after >= 1.0f;
    outcome.shown = outcome.full ? 1.0f : after;
    outcome.stored = outcome.full ? 0.0f : after;
    return outcome;
}

// Records the two amounts and the free balances as they are before the credit, so it must be built
// before either balance is updated.
std::string StarReward::PendingMark(const UserProfile& profile, const Amounts& amounts) {
    const UserProfileData& record = *profile._UserProfileData;
    return std::to_string(amounts.coins) + "," + std::to_string(amounts.hints) + "," +
           std::to_string(record._FreeCoins) + "," + std::to_string(record._FreeHints);
}

void StarReward::CreditAndClear(engine::SettingsStore& settings, UserProfile& profile,
                                const Amounts& amounts) {
    const BalanceChange coins = profile.UpdateTotalCoin(amounts.coins, CoinType::freeCoins);
    const BalanceChange hints = profile.UpdateTotalHint(amounts.hints, HintType::freeHints);
    if (!coins.Saved() || !hints.Saved()) {
        // The mark stays: the next start-up compares it with the record as it is on disk.
        engine::LogWarning("StarReward")
            << "the star reward is credited but not yet written; it is settled at the next start";
        return;
    }
    settings.DeleteKey(kPendingKey);
    settings.Save();
}

StarReward::Outcome StarReward::CommitWin(engine::SettingsStore& settings, UserProfile* profile,
                                          float share, float fullValue, const Amounts& amounts) {
    const Outcome outcome = Decide(settings.GetFloat(kFillKey, 0.0f), share, fullValue);
    // The mark and the payment need a loaded profile record; the fill and counters below are
    // updated either way.
    const bool credit = outcome.full && profile != nullptr && profile->_UserProfileData;
    // One transaction: the fill, the counters and the mark change together.
    settings.SetFloat(kFillKey, outcome.stored);
    settings.SetInt(kCompletedLevelsKey, settings.GetInt(kCompletedLevelsKey, 0) + 1);
    if (outcome.full)
        settings.SetInt(kFillCountKey, settings.GetInt(kFillCountKey, 0) + 1);
    if (credit)
        settings.SetString(kPendingKey, PendingMark(*profile, amounts));
    // The mark has to be on disk before the balances change, or a stop during the credit would
    // leave no trace of the debt.
    settings.Save();
    if (credit)
        CreditAndClear(settings, *profile, amounts);
    return outcome;
}

void StarReward::Credit(engine::SettingsStore& settings, UserProfile& profile,
                        const Amounts& amounts) {
    if (!profile._UserProfileData)
        return;
    settings.SetString(kPendingKey, PendingMark(profile, amounts));
    settings.Save();
    CreditAndClear(settings, profile, amounts);
}

// Must run before anything else changes the free balances, because a balance that differs from the
// marked one is taken as already credited.
void StarReward::SettlePending(engine::SettingsStore& settings, UserProfile& profile) {
    if (!settings.HasKey(kPendingKey) || !profile._UserProfileData)
        return;
    const std::string mark = settings.GetString(kPendingKey, "");
    const std::vector<std::string_view> pieces = SplitAtCommas(mark);
    // An unparsable piece becomes -1, which the check below rejects for the two amounts.
    constexpr int kBad = -1;
    std::vector<int> values;
    for (std::string_view piece : pieces)
        values.push_back(ExtentionMenthods::TryParseInt(piece, kBad));
    if (values.size() != 4 || values[0] < 0 || values[1] < 0) {
        engine::LogWarning("StarReward")
            << "an unreadable pending star reward is dropped: \"" << mark << "\"";
        settings.DeleteKey(kPendingKey);
        settings.Save();
        return;
    }
    // Coins and hints are judged separately, since one may have been written without the other.
    // For a mark "50,1,200,3" and a record of 200 coins and 4 hints, the 50 coins are still owed
    // and the hint is not.
    const UserProfileData& record = *profile._UserProfileData;
    Amounts owed{0, 0};
    if (record._FreeCoins == values[2])
        owed.coins = values[0];
    if (record._FreeHints == values[3])
        owed.hints = values[1];
    engine::LogInfo("StarReward") << "settling a star reward cut short: " << owed.coins
                                  << " coins and " << owed.hints << " hints still owed";
    if (owed.coins != 0)
        profile.UpdateTotalCoin(owed.coins, CoinType::freeCoins);
    if (owed.hints != 0)
        profile.UpdateTotalHint(owed.hints, HintType::freeHints);
    settings.DeleteKey(kPendingKey);
    settings.Save();
}

}  // namespace spotdiff
