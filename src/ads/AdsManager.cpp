/*
 * Turns the frequency rule text into running totals per location and picks the pacing mode.
 * setAdFrequency keeps the texts, parses the rule and then refreshes the mode from the remote
 * settings. Parsing splits the rule into locations and each location's list into counts, skipping
 * what it cannot read instead of failing.
 */
#include "ads/AdsManager.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A count in the en-US integer format (white space around and a leading "+" allowed).
std::optional<int> ReadCount(std::string_view text) {
    std::string_view number = Trim(text);
    // std::from_chars does not accept a leading "+", so it is removed first.
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be used up: "2x" is refused, as is a number too large for int.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// Calls `each` with every part of `text` between the separators, empty parts included.
template <typename Each>
void Split(std::string_view text, char separator, Each each) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // "2,,3" yields "2", "" and "3"; an empty text yields one empty part.
        each(text.substr(start,
                         end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

}  // namespace

void AdsManager::setAdFrequency(const std::string& frequency, const std::string& types) {
    adFrequency = frequency;
    adType = types;
    adFrequencyEntries = ParseAdFrequency(adFrequency);
    isAttempBasedOrNot();
}

void AdsManager::isAttempBasedOrNot() {
    int freqType = 0;
    if (RemoteConfig* config = RemoteConfig::Existing())
        freqType = config->abtest_interstitial_ads_freqType;
    isAttemptBased = freqType == 0;
}

std::vector<AdsManager::AdFrequencyEntry> AdsManager::ParseAdFrequency(std::string_view rule) {
    std::vector<AdFrequencyEntry> entries;
    Split(rule, '_', [&entries](std::string_view part) {
        const std::size_t at = part.find('@');
        if (at == std::string_view::npos)
            return;
        // The location is kept untrimmed, and cannot contain "_" because the rule is split there
        // first. A location listed twice gives two entries.
        AdFrequencyEntry entry{std::string(part.substr(0, at)), {}};
        std::int64_t total = 0;
        Split(part.substr(at + 1), ',', [&entry, &total](std::string_view countText) {
            const std::optional<int> count = ReadCount(countText);
            if (!count || *count <= 0)
                return;
            // Added in 64 bits and then capped, so the sum cannot overflow. "2,2,2" gives 2, 4, 6,
            // and "2,x,3" gives 2, 5.
            total = std::min<std::int64_t>(total + *count, std::numeric_limits<int>::max());
            entry.totals.push_back(static_cast<int>(total));
        });
        if (!entry.totals.empty())
            entries.push_back(std::move(entry));
    });
    return entries;
}

}  // namespace spotdiff
