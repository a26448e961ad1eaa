#pragma once

#include <string>
#include <utility>

namespace spotdiff {

// One placeholder replacement for the scene-text labels: every occurrence of Key in the text
// becomes Value. An empty Key replaces nothing.
struct TextFormation_Velloran {
    TextFormation_Velloran() = default;
    TextFormation_Velloran(std::string key, std::string value)
        : Key(std::move(key)), Value(std::move(value)) {}

    std::string Key;
    std::string Value;
};

}  // namespace spotdiff
