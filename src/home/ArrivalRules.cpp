/*
 * Decides which arrival popups are due from a snapshot of facts and the flags of popups still
 * allowed to open, keeping no state. StayForPopups and Chain combine the same small predicates,
 * the first to hold the player, the second to schedule.
 */
#include "home/ArrivalRules.h"

#include <charconv>
#include <climits>

namespace spotdiff {

bool ArrivalRules::ListContains(std::string_view list, int number) {
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (error != std::errc())
        return false;
    const std::string_view wanted(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t start = 0;
    // With "2,5" and 5, start moves from 0 to 2 and the piece "5" matches; with 7 it ends at 4,
    // past the size 3. An empty list gives one empty piece, which matches no number.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        if (list.substr(start, comma - start) == wanted)
            return true;
        start = comma + 1;
    }
    return false;
}

bool ArrivalRules::EventDue(const ArrivalFacts& facts, const ArrivalFlags& flags) {
    // The list counts sessions from the event's start: with start session 3 and "2,5", sessions 5
    // and 8 qualify. An unlock value of 25 needs level 26.
    return facts.level > facts.eventUnlockAfterLevels && facts.specialEvent && flags.event &&
           !facts.eventAnswered && facts.session >= 2 &&
           ListContains(facts.eventFrequency, facts.session - facts.eventStartSession);
}

bool ArrivalRules::SocialLoginDue(const ArrivalFacts& facts, const ArrivalFlags& flags) {
    return facts.session >= 1 && !facts.loggedIn && facts.socialAvailable && flags.socialLogin &&
           ListContains(facts.loginFrequency, facts.session);
}

bool ArrivalRules::BrightnessDue(const ArrivalFacts& facts, const ArrivalFlags& flags) {
    // A count of 0 or 1 still passes, so the notice stops after two openings.
    return facts.session >= 2 && flags.brightness && facts.brightnessNotices <= 1 &&
           facts.brightness < kLowBrightness && !EventDue(facts, flags) &&
           !SocialLoginDue(facts, flags);
}

bool ArrivalRules::DailyRewardDue(const ArrivalFacts& facts, const ArrivalFlags& flags) {
    return facts.session >= 2 && flags.dailyReward && facts.dailyRewardAvailable;
}

bool ArrivalRules::RateBySessionDue(const ArrivalFacts& facts) {
    return facts.session >= 1 && !facts.rateDone &&
           ListContains(facts.rateFrequency, facts.session);
}

bool ArrivalRules::RateByDailyGiftsDue(const ArrivalFacts& facts) {
    return facts.dailyGiftsCollected >= facts.rateAfterDailyGifts && !facts.dailyGiftRateAsked;
}

bool ArrivalRules::AllLevelsUnlocked(const ArrivalFacts& facts) {
    // Widened before multiplying, so large remote values cannot overflow an int; 200 chapters of
    // 25 give 5000, and level 5001 passes.
    const long long total = static_cast<long long>(facts.chapters) * facts.levelsPerChapter;
    return facts.level > total;
}

bool ArrivalRules::StayForPopups(const ArrivalFacts& facts, const ArrivalFlags& flags) {
    return EventDue(facts, flags) || SocialLoginDue(facts, flags) || BrightnessDue(facts, flags) ||
           RateBySessionDue(facts) || RateByDailyGiftsDue(facts) || DailyRewardDue(facts, flags) ||
           AllLevelsUnlocked(facts);
}

ArrivalChain ArrivalRules::Chain(const ArrivalFacts& facts, const ArrivalFlags& flags) {
    ArrivalChain chain;
    chain.event = EventDue(facts, flags);
    chain.socialLogin = SocialLoginDue(facts, flags);
    chain.brightness = BrightnessDue(facts, flags);
    // Set last, because Any() reads the three fields above.
    chain.dailyReward = !chain.Any() && DailyRewardDue(facts, flags);
    return chain;
}

}  // namespace spotdiff
