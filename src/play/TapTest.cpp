/*
 * Applies the tap rules as pure functions: CountsAsTap filters the release, and Classify sorts the
 * hit name with the help of DifferenceNumber.
 */
#include "play/TapTest.h"

#include <charconv>
#include <string>

namespace spotdiff {

bool TapTest::CountsAsTap(const Release& release) {
    if (!release.canInput || release.isShowLoading || release.isHelpAvailable)
        return false;
    if (release.dragging)
        return false;
    return release.isNightMode || release.touchCount == 1;
}

int TapTest::DifferenceNumber(std::string_view name) {
    std::string cleaned(name);
    for (std::size_t at = cleaned.find(".png"); at != std::string::npos; at = cleaned.find(".png"))
        cleaned.erase(at, 4);
    const std::size_t first = cleaned.find('_');
    if (first == std::string::npos)
        return 0;
    const std::size_t second = cleaned.find('_', first + 1);
    const std::string_view part = std::string_view(cleaned).substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int value = 0;
    // The whole part must be consumed: "d_12.png" gives 12, while "d_12x" and a number too large
    // for int give 0.
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size())
        return 0;
    return value;
}

TapTest::Outcome TapTest::Classify(std::string_view hitName) {
    // Tested first because the photo name also contains "_"; its second part is no number, so it
    // would otherwise end up ignored.
    if (hitName == kPhotoName)
        return Outcome::Miss;
    if (hitName.find('_') == std::string_view::npos)
        return Outcome::Ignored;
    return DifferenceNumber(hitName) >= 1 ? Outcome::Patch : Outcome::Ignored;
}

}  // namespace spotdiff
