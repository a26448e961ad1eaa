#pragma once

#include <string>
#include <utility>

#include "cloud/CloudTableRequests.h"
#include "profile/DataType.h"

namespace spotdiff {

// One attribute, key or condition of a hand-built table request: the name, the value as text,
// the table service's type tag ("S", "N" or "BOOL") and, for a condition, its comparison.
struct Item {
    Item(std::string key, std::string val, std::string type,
         ConditionExpression condition = ConditionExpression::Equals)
        : Key(std::move(key)), Val(std::move(val)), Type(std::move(type)), Condition(condition) {}

    std::string Key;
    std::string Val;
    std::string Type;
    ConditionExpression Condition = ConditionExpression::Equals;
};

// The type tag of `type`: "S" for a text, "N" for a number, "BOOL" for a boolean and "S" for
// any value outside the list.
inline std::string ItemTypeOf(DataType type) {
    switch (type) {
        case DataType::Number:
            return "N";
        case DataType::Boolean:
            return "BOOL";
        case DataType::String:
            break;
    }
    return "S";
}

}  // namespace spotdiff
