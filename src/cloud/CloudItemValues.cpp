/*
 * Reads numbers and booleans out of the texts of a cloud row, reporting unreadable text as no
 * value or as the caller's fallback.
 */
#include "cloud/CloudItemValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <string>

namespace spotdiff {

std::optional<int> CloudItemValues::ReadInt(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    // For " 42 " first is 1 and the last non-blank is at 2, so two characters remain.
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    long long value = 0;
    // Parsing into long long lets 2147483648 be read and then refused by the range check; still
    // larger numbers fail with an error. The end must be reached too, which refuses "12x" and
    // "1.5". A leading plus sign is not accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < INT_MIN ||
        value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Blanks are not trimmed here, unlike in ReadInt.
std::optional<bool> CloudItemValues::ReadBool(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

// The pointer refers into the row, so it is valid only while the row lives unchanged.
const AttributeField* CloudItemValues::Find(const CloudItem& item, std::string_view name) {
    for (const AttributeField& attribute : item)
        if (attribute.attributeName == name)
            return &attribute;
    return nullptr;
}

int CloudItemValues::NumberOr(const CloudItem& item, std::string_view name, int fallback) {
    const AttributeField* attribute = Find(item, name);
    if (attribute == nullptr)
        return fallback;
    return ReadInt(attribute->attributeValue).value_or(fallback);
}

}  // namespace spotdiff
