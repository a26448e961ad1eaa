#pragma once

#include <string>
#include <utility>

namespace spotdiff {

// One placeholder replacement in a looked-up text: every occurrence of Key becomes Value.
// Callers use "###" as the key of a text's first value and "@@@" as that of its second.
struct TextFormation {
    TextFormation(std::string key, std::string value)
        : Key(std::move(key)), Value(std::move(value)) {}

    std::string Key;
    std::string Value;
};

}  // namespace spotdiff
