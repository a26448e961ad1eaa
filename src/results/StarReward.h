#pragma once

#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace spotdiff {

class UserProfile;

// The star bar's reward after a won level, decided and made durable in one step when the
// level-complete window opens, so that no way of leaving the window (Next, Back, the back key,
// a killed app) can lose the reward or count the same fill twice. The window's animation only
// shows what was committed here.
//
// Stored settings: "StarFillValue" (the fill between wins, below the full threshold; 0 after
// a payout), "totalStarFillCount" (payouts so far), "TotalCompletedLevels" (won levels,
// replays included).
//
// The reward lands in the player record (free coins and free hints, two saves of the record
// file) while the fill and the counters live in the settings store; the two cannot change in
// one step. Every credit therefore first writes a pending mark "StarRewardPending" into the
// settings store in the same transaction as the new fill, holding the amounts and the free
// coin and free hint counters as they were before the credit, then credits the record, then
// clears the mark. SettlePending, run once the record is loaded at start-up, finishes a credit
// a kill interrupted: an amount whose counter still reads its "before" value is paid, one whose
// counter moved has landed. A mark that cannot be read is dropped with a warning.
//
// Main loop only.
class StarReward {
  public:
    static constexpr const char* kFillKey = "StarFillValue";
    static constexpr const char* kFillCountKey = "totalStarFillCount";
    static constexpr const char* kCompletedLevelsKey = "TotalCompletedLevels";
    static constexpr const char* kPendingKey = "StarRewardPending";

    struct Amounts {
        int coins = 200;
        int hints = 1;
        bool operator==(const Amounts&) const = default;
    };

    // What one win does to the bar.
    struct Outcome {
        float before = 0.0f;  // the stored fill before this win
        float shown = 0.0f;   // the fill the bar grows to: 1 when full
        bool full = false;    // the bar filled and pays
        float stored = 0.0f;  // the fill stored for the next win
    };

    // "coins,hints" (`Star_Reward_Coin_Hint`): a piece that is not an integer, or a missing
    // second piece, keeps its default (200 coins, 1 hint).
    static Amounts ParseReward(std::string_view setting);
    // The bar full at `fullValue` or above (exactly the threshold pays, within a float rounding
    // step); a full bar stores 0.
    static Outcome Decide(float stored, float share, float fullValue);

    // Reads the stored fill, decides, and commits: the new fill, the counters and (when the bar
    // filled) the credit of `amounts` behind a pending mark. Works without a profile (no credit
    // then, and no mark).
    static Outcome CommitWin(engine::SettingsStore& settings, UserProfile* profile, float share,
                             float fullValue, const Amounts& amounts);
    // One more credit of `amounts` behind a pending mark (the doubled reward of a video).
    static void Credit(engine::SettingsStore& settings, UserProfile& profile,
                       const Amounts& amounts);
    // Finishes a credit left pending by a kill; nothing when no mark is stored.
    static void SettlePending(engine::SettingsStore& settings, UserProfile& profile);

  private:
    static std::string PendingMark(const UserProfile& profile, const Amounts& amounts);
    // Credits the record and clears the mark once the record is written.
    static void CreditAndClear(engine::SettingsStore& settings, UserProfile& profile,
                               const Amounts& amounts);
};

}  // namespace spotdiff
