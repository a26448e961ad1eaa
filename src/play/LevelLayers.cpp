/*
 * Turns picture names and layer rects into what patch placement needs: the fields of a name, the
 * layer belonging to it and the centre of that layer on the canvas. The text helpers at the end
 * serve these lookups as well as the duel's records. They keep no state, and unusable input gives
 * nullopt or a null pointer.
 */
#include "play/LevelLayers.h"

#include <charconv>
#include <cstdint>

namespace spotdiff {

bool LevelLayers::IsBackground(std::string_view pictureName) {
    return pictureName.find("bg") != std::string_view::npos;
}

std::optional<LevelLayers::PatchName> LevelLayers::ParsePatchName(std::string_view pictureName) {
    if (IsBackground(pictureName))
        return std::nullopt;
    // "x_12_easy.png" yields "12" and "easy". Names with fewer than three fields are rejected, and
    // fields after the third are ignored.
    const std::vector<std::string> fields = Split(pictureName, '_');
    if (fields.size() <= 2)
        return std::nullopt;
    return PatchName{fields[1], ReplaceAll(fields[2], ".png", "")};
}

const QJVData::Layer* LevelLayers::FindLayer(const QJVData::RootObject& document,
                                             std::string_view patchName) {
    const std::string lower = ToLower(patchName);
    // Upper-casing also changes the extension, so it is put back: "a_1.png" is searched as
    // "A_1.png". Layer names in mixed case match neither form.
    const std::string upper = ReplaceAll(ToUpper(patchName), ".PNG", ".png");
    for (const QJVData::Layer& layer : document.layers) {
        if (layer.name.find(lower) != std::string::npos ||
            layer.name.find(upper) != std::string::npos)
            return &layer;
    }
    return nullptr;
}

std::optional<engine::Vector2> LevelLayers::PatchCentre(const QJVData::Layer& layer) {
    if (layer.rect.size() < 4)
        return std::nullopt;
    // Summed in 64 bits so that extreme rects cannot overflow; C++ division truncates toward
    // zero, which is the rule for odd negative sums.
    const std::int64_t left = layer.rect[0];
    const std::int64_t top = layer.rect[1];
    const std::int64_t right = layer.rect[2];
    const std::int64_t bottom = layer.rect[3];
    const std::int64_t x = (left + right) / 2 - kCanvasWidth / 2;
    // Rects measure downward from the top edge while the result counts upward from the middle,
    // hence the swapped subtraction.
    const std::int64_t y = kCanvasHeight / 2 - (top + bottom) / 2;
    return engine::Vector2{static_cast<float>(x), static_cast<float>(y)};
}

std::optional<int> LevelLayers::ParseInt(std::string_view text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be a number: "12a", "+5", an empty text and values beyond int all give
    // nullopt.
    if (text.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// Empty fields are kept: "a,,b" gives three, and an empty text gives one empty field.
std::vector<std::string> LevelLayers::Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Changes ASCII letters only, independent of the locale.
std::string LevelLayers::ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string LevelLayers::ToUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string LevelLayers::ReplaceAll(std::string_view text, std::string_view from,
                                    std::string_view to) {
    std::string out;
    // An empty `from` would match at every position without advancing, and the loop would never
    // end.
    if (from.empty())
        return std::string(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(from, start);
        if (at == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
}

}  // namespace spotdiff
