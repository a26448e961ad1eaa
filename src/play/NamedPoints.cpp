#include "play/NamedPoints.h"

#include <algorithm>
#include <optional>

#include "frame/Constants.h"

namespace spotdiff {

namespace {

std::string Cleaned(std::string_view part) {
    std::string out;
    for (const char c : part) {
        if (c != '"' && c != ':' && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

// The value after the `n`-th (from 1) `letter` of `text`, up to the next "," or `letter`;
// nullopt when the text holds fewer such letters.
std::optional<float> ValueAfter(std::string_view text, char letter, std::size_t n) {
    std::size_t at = std::string_view::npos;
    for (std::size_t seen = 0; seen < n; ++seen) {
        at = text.find(letter, at == std::string_view::npos ? 0 : at + 1);
        if (at == std::string_view::npos)
            return std::nullopt;
    }
    const std::size_t start = at + 1;
    const std::size_t end = std::min(text.find(',', start), text.find(letter, start));
    const std::string value = Cleaned(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    return Constants::FloatParseHandle(value).value_or(0.0f);
}

}  // namespace

NamedPoints::Points NamedPoints::Parse(std::string_view text) {
    constexpr std::string_view kWord = "attachment";
    Points points;
    std::size_t at = text.find(kWord);
    while (at != std::string_view::npos) {
        const std::size_t start = at + kWord.size();
        const std::size_t next = text.find(kWord, start);
        const std::string_view entry = text.substr(
            start, next == std::string_view::npos ? std::string_view::npos : next - start);
        points.names.push_back(Cleaned(entry.substr(0, entry.find('}'))));
        at = next;
    }
    for (std::size_t k = 0; k < points.names.size(); ++k) {
        const std::optional<float> x = ValueAfter(text, 'x', k + 1);
        const std::optional<float> y = ValueAfter(text, 'y', k + 1);
        points.missingX += x ? 0 : 1;
        points.missingY += y ? 0 : 1;
        points.xs.push_back(x.value_or(0.0f));
        points.ys.push_back(y.value_or(0.0f));
    }
    return points;
}

}  // namespace spotdiff
