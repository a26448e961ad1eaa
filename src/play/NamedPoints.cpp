#include "play/NamedPoints.h"

#include <algorithm>
#include <optional>
#include <vector>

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

// The values after each `letter` of `text`, in order, each up to the next "," or `letter`, for
// the first `count` letters; a letter missing for an entry leaves it none. One pass: the
// letters and the commas are each found once, in text order.
std::vector<std::optional<float>> ValuesAfter(std::string_view text, char letter,
                                              std::size_t count) {
    std::vector<std::optional<float>> values(count);
    std::size_t at = text.find(letter);
    std::size_t comma = 0;
    for (std::size_t k = 0; k < count && at != std::string_view::npos; ++k) {
        const std::size_t start = at + 1;
        const std::size_t next = text.find(letter, start);
        if (comma != std::string_view::npos && comma < start)
            comma = text.find(',', start);
        const std::size_t end = std::min(comma, next);
        values[k] =
            Constants::FloatParseHandle(
                Cleaned(text.substr(
                    start, end == std::string_view::npos ? std::string_view::npos : end - start)))
                .value_or(0.0f);
        at = next;
    }
    return values;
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
    const std::vector<std::optional<float>> xs = ValuesAfter(text, 'x', points.names.size());
    const std::vector<std::optional<float>> ys = ValuesAfter(text, 'y', points.names.size());
    for (std::size_t k = 0; k < points.names.size(); ++k) {
        const std::optional<float>& x = xs[k];
        const std::optional<float>& y = ys[k];
        points.missingX += x ? 0 : 1;
        points.missingY += y ? 0 : 1;
        points.xs.push_back(x.value_or(0.0f));
        points.ys.push_back(y.value_or(0.0f));
    }
    return points;
}

}  // namespace spotdiff
