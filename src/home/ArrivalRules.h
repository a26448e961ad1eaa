#pragma once

#include <string>
#include <string_view>

namespace spotdiff {

// The home screen's arrival popups, decided from a snapshot of what the player's record, the
// stored settings and the remote settings say. Pure: the home screen gathers the facts, asks
// here, and schedules what the answer names.
struct ArrivalFacts {
    int level = 1;    // the newest unlocked classic level
    int session = 0;  // the number of the current play session
    bool specialEvent = false;
    bool eventAnswered = false;  // the event invitation was answered
    int eventStartSession = 0;
    std::string eventFrequency = "2,5";
    std::string loginFrequency = "5,10";
    std::string rateFrequency = "3,8";
    bool loggedIn = false;
    bool socialAvailable = true;
    int brightnessNotices = 0;  // times the low-brightness notice was opened
    int brightness = 100;       // device brightness, 0..100
    bool rateDone = false;
    int dailyGiftsCollected = 0;
    int rateAfterDailyGifts = 3;
    bool dailyGiftRateAsked = false;
    bool dailyRewardAvailable = false;
    int eventUnlockAfterLevels = 25;
    int chapters = 200;
    int levelsPerChapter = 25;
};

// The popups that may still open from the chain in this run; each goes false when its popup
// actually opens and never comes back.
struct ArrivalFlags {
    bool event = true;
    bool socialLogin = true;
    bool brightness = true;
    bool dailyReward = true;
};

// What one run of the chain schedules.
struct ArrivalChain {
    bool event = false;        // input blocked 3 s, the invitation 3 s later
    bool socialLogin = false;  // the login invitation 1 s later
    bool brightness = false;   // the low-brightness notice 1 s later
    bool dailyReward = false;  // input blocked 3 s, the daily reward 3 s later

    bool Any() const { return event || socialLogin || brightness || dailyReward; }
};

class ArrivalRules {
  public:
    static constexpr double kEventDelay = 3.0;
    static constexpr double kSocialLoginDelay = 1.0;
    static constexpr double kBrightnessDelay = 1.0;
    static constexpr double kDailyRewardDelay = 3.0;
    static constexpr double kChainDelay = 3.0;  // from the first frame to the first chain
    static constexpr int kLowBrightness = 60;   // below it the notice is due

    // True when one comma-separated piece of `list` is exactly the decimal text of `number`
    // ("2,5" holds 5, not 25 nor " 5").
    static bool ListContains(std::string_view list, int number);

    // Each rule on its own; the pre-check and the chain share them, so a player is never
    // kept on the home screen for a popup that the chain then does not open.
    static bool EventDue(const ArrivalFacts& facts, const ArrivalFlags& flags);
    static bool SocialLoginDue(const ArrivalFacts& facts, const ArrivalFlags& flags);
    static bool BrightnessDue(const ArrivalFacts& facts, const ArrivalFlags& flags);
    static bool DailyRewardDue(const ArrivalFacts& facts, const ArrivalFlags& flags);
    // The rules that keep the player on the home screen without opening anything: a rate
    // prompt due by session or by daily gifts, and every level unlocked.
    static bool RateBySessionDue(const ArrivalFacts& facts);
    static bool RateByDailyGiftsDue(const ArrivalFacts& facts);
    static bool AllLevelsUnlocked(const ArrivalFacts& facts);

    // The pre-check: true when the player stays on the home screen for the chain.
    static bool StayForPopups(const ArrivalFacts& facts, const ArrivalFlags& flags);
    // One run of the chain: the event and the social login may both be scheduled; the
    // brightness notice only when neither is, the daily reward only when nothing else is.
    static ArrivalChain Chain(const ArrivalFacts& facts, const ArrivalFlags& flags);
};

}  // namespace spotdiff
