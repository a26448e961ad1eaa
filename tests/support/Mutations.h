#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Damaged copies of a valid input for sweeps over the readers of outside data. Every sweep is
// drawn from a fixed seed, so a failing mutant is replayed by its seed and index; `Describe`
// gives both plus what was done, for the failure message.
namespace mutation {

struct Mutant {
    std::string text;
    // How the mutant was made, e.g. "truncate 17" or "flip @40; insert '<' @3".
    std::string how;
};

// The bytes readers of structured text split on, NUL included.
inline constexpr std::string_view kStructural{"{}[]\"<>&;,:\0", 12};

class Mutator {
  public:
    // `json` adds the operation that swaps a member's value for one of another type.
    explicit Mutator(std::uint32_t seed, bool json = false) : engine_(seed), json_(json) {}

    // A whole number in [0, count); 0 for an empty range. The raw engine output is used
    // (no standard distribution), so a seed gives the same mutants with every library.
    std::size_t Below(std::size_t count) {
        return count == 0 ? 0 : static_cast<std::size_t>(engine_() % count);
    }

    // One to three operations stacked on `base`.
    Mutant Mutate(std::string_view base) {
        Mutant mutant{std::string(base), ""};
        const std::size_t steps = 1 + Below(3);
        for (std::size_t i = 0; i < steps; ++i) {
            if (!mutant.how.empty())
                mutant.how += "; ";
            mutant.how += Apply(mutant.text);
        }
        return mutant;
    }

  private:
    std::string At(std::size_t position) { return " @" + std::to_string(position); }

    std::string Apply(std::string& text) {
        const std::size_t kinds = json_ ? 9 : 8;
        const std::size_t position = Below(text.size() + 1);
        switch (Below(kinds)) {
            case 0: {  // one bit flipped
                if (text.empty())
                    break;
                const std::size_t at = std::min(position, text.size() - 1);
                text[at] = static_cast<char>(text[at] ^ (1 << Below(8)));
                return "flip" + At(at);
            }
            case 1: {  // one byte replaced by any byte
                if (text.empty())
                    break;
                const std::size_t at = std::min(position, text.size() - 1);
                text[at] = static_cast<char>(Below(256));
                return "byte" + At(at);
            }
            case 2: {  // a span deleted
                const std::size_t length = 1 + Below(16);
                text.erase(std::min(position, text.size()), length);
                return "delete " + std::to_string(length) + At(position);
            }
            case 3: {  // a structural byte inserted
                const char c = kStructural[Below(kStructural.size())];
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(position), c);
                return "insert " + std::to_string(static_cast<int>(c)) + At(position);
            }
            case 4: {  // a span duplicated in place
                const std::size_t length = std::min<std::size_t>(
                    1 + Below(64), text.size() - std::min(position, text.size()));
                text.insert(position, text.substr(position, length));
                return "duplicate " + std::to_string(length) + At(position);
            }
            case 5: {  // a very long text
                static const std::vector<std::string> fillers = {"a",   "\xC3\xA9", "[", "{",
                                                                 "<a>", "&amp;",    " ", "0"};
                const std::string& filler = fillers[Below(fillers.size())];
                const std::size_t count = 1000 + Below(20000);
                std::string run;
                run.reserve(filler.size() * count);
                for (std::size_t i = 0; i < count; ++i)
                    run += filler;
                text.insert(position, run);
                return "long " + std::to_string(count) + "x'" + filler + "'" + At(position);
            }
            case 6: {  // a huge or odd number
                static const std::vector<std::string> numbers = {"99999999999999999999999999",
                                                                 "-9223372036854775809",
                                                                 "2147483648",
                                                                 "-2147483649",
                                                                 "1e999",
                                                                 "-1e-999",
                                                                 "0x7fffffff",
                                                                 "NaN",
                                                                 "Infinity",
                                                                 "-0",
                                                                 "4294967296",
                                                                 "1.7976931348623157e309"};
                const std::string& number = numbers[Below(numbers.size())];
                text.insert(position, number);
                return "number " + number + At(position);
            }
            case 7: {  // a digit run replaced by a huge number
                const std::size_t start = text.find_first_of("0123456789", position);
                if (start == std::string::npos)
                    break;
                const std::size_t end = text.find_first_not_of("0123456789", start);
                text.replace(start, (end == std::string::npos ? text.size() : end) - start,
                             "184467440737095516160000");
                return "huge digits" + At(start);
            }
            case 8: {  // a JSON member value of another type
                const std::size_t colon = text.find(':', position);
                if (colon == std::string::npos)
                    break;
                static const std::vector<std::string> values = {
                    "null", "[]", "{}", "\"x\"", "true", "-0.5", "[[[]]]", "{\"a\":1}", "\"\""};
                const std::string& value = values[Below(values.size())];
                std::size_t end = colon + 1;
                int depth = 0;
                bool quoted = false;
                for (; end < text.size(); ++end) {
                    const char c = text[end];
                    if (quoted) {
                        if (c == '\\')
                            ++end;
                        else if (c == '"')
                            quoted = false;
                    } else if (c == '"') {
                        quoted = true;
                    } else if (c == '[' || c == '{') {
                        ++depth;
                    } else if (c == ']' || c == '}' || c == ',') {
                        if (depth == 0)
                            break;
                        if (c != ',')
                            --depth;
                    }
                }
                text.replace(colon + 1, std::min(end, text.size()) - colon - 1, value);
                return "value " + value + At(colon);
            }
            default:
                break;
        }
        text.insert(position, "\0", 1);
        return "insert 0" + At(position);
    }

    std::mt19937 engine_;
    bool json_;
};

// The sweep of a valid input: every truncation (all lengths when the input is at most
// `truncateAll` bytes, else `truncateAll` lengths spread over it), then `randomCount` random
// mutants from `seed`.
inline std::vector<Mutant> Sweep(std::string_view base, std::uint32_t seed, std::size_t randomCount,
                                 bool json = false, std::size_t truncateAll = 256) {
    std::vector<Mutant> mutants;
    const std::size_t cuts = std::min(base.size(), truncateAll);
    for (std::size_t i = 0; i < cuts; ++i) {
        const std::size_t length = base.size() <= truncateAll ? i : i * base.size() / cuts;
        mutants.push_back(
            {std::string(base.substr(0, length)), "truncate " + std::to_string(length)});
    }
    Mutator mutator(seed, json);
    for (std::size_t i = 0; i < randomCount; ++i)
        mutants.push_back(mutator.Mutate(base));
    return mutants;
}

// For failure messages: the seed, the index and the operations; short mutants are shown too.
inline std::string Describe(std::uint32_t seed, std::size_t index, const Mutant& mutant) {
    std::string out = "seed " + std::to_string(seed) + " mutant #" + std::to_string(index) + " (" +
                      mutant.how + ")";
    if (mutant.text.size() <= 200) {
        out += ": \"";
        for (const char c : mutant.text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            } else {
                out += c;
            }
        }
        out += "\"";
    }
    return out;
}

}  // namespace mutation
