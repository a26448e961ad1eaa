#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsState.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The interstitial pacing: per location, the running totals of the counts after which an
// interstitial may show, and whether the counts are attempts or follow the frequency rule.
//
// Main loop only.
class AdsManager : public Singleton<AdsManager> {
  public:
    // One location of the frequency rule with the running totals of its counts, ascending.
    struct AdFrequencyEntry {
        std::string location;
        std::vector<int> totals;
        bool operator==(const AdFrequencyEntry&) const = default;
    };

    static constexpr const char* DefaultAdFrequency =
        "ClassicLevelComplete@2,2,2_FunModeLevelComplete@2,2,2_MultiplayerLevelComplete@2,2,2_"
        "LevelFail@2,2,2";
    static constexpr const char* DefaultAdType = "2,2,2,2";

    // The rule and the ad types last handed over.
    std::string adFrequency = DefaultAdFrequency;
    std::string adType = DefaultAdType;
    // The rule's entries, in the rule's order.
    std::vector<AdFrequencyEntry> adFrequencyEntries = ParseAdFrequency(DefaultAdFrequency);
    // An interstitial covers the screen; the level screen holds its loading until it is gone.
    // Set by the ads network's interstitial callbacks.
    // Kept in the session's ads block, so it lives for the run.
    static bool& InterestitialAdsShowingFlag() {
        return AdsState::Current().InterestitialAdsShowingFlag;
    }
    // Interstitials are counted by attempts (the remote setting's built-in 0) rather than by
    // the frequency rule.
    bool isAttemptBased = true;

    // Keeps both texts, rebuilds the entries from `frequency` and recomputes isAttemptBased.
    void setAdFrequency(const std::string& frequency, const std::string& types);
    // Attempt-based when the remote "abtest_interstitial_ads_freqType" is 0 (its built-in
    // value while no remote settings store exists), by the frequency rule otherwise.
    void isAttempBasedOrNot();

    // Entries are "location@count,count,..." joined by "_". Each entry's counts are summed
    // into running totals; counts that are not positive whole numbers are skipped, and an
    // entry left without counts (no "@", nothing readable after it) is dropped. Totals stop
    // growing at the largest int rather than wrap.
    static std::vector<AdFrequencyEntry> ParseAdFrequency(std::string_view rule);
};

}  // namespace spotdiff
