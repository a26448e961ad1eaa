#pragma once

#include <string>
#include <utility>
#include <vector>

#include "profile/DataType.h"

namespace spotdiff {

// One typed attribute of a cloud row. The value is always carried as text: a number in
// invariant decimal form, a boolean as "True" or "False", a text as it is; the type tells the
// cloud service how to store it.
class AttributeField {
  public:
    AttributeField(std::string name, std::string value, DataType type)
        : attributeName(std::move(name)), attributeValue(std::move(value)), dataType(type) {}

    std::string attributeName;
    std::string attributeValue;
    DataType dataType;

    bool operator==(const AttributeField& other) const = default;
};

// A row as the cloud hands it back: its attributes in the order they arrived.
using CloudItem = std::vector<AttributeField>;

}  // namespace spotdiff
