#pragma once

#include <optional>
#include <string_view>

#include "profile/AttributeField.h"

namespace spotdiff {

// How the cloud layer reads the values of a cloud row: every value travels as text, so a
// number or a boolean is read here once, the same way for the merge, the copy and the queues
// the storage listings fill. Pure functions.
class CloudItemValues {
  public:
    // A whole number in the 32-bit range, written in invariant decimal form (blanks around it
    // are allowed); anything else is no number.
    static std::optional<int> ReadInt(std::string_view text);
    // "true" or "false" in any case; anything else is no boolean.
    static std::optional<bool> ReadBool(std::string_view text);
    // The first attribute of that name in the row; null when the row lacks it.
    static const AttributeField* Find(const CloudItem& item, std::string_view name);
    // The number of an attribute; `fallback` when the row lacks it or it is no number.
    static int NumberOr(const CloudItem& item, std::string_view name, int fallback);
};

}  // namespace spotdiff
