#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "profile/AttributeField.h"
#include "profile/DataType.h"

namespace spotdiff {

// How a condition compares an attribute with a value. A value outside the list is written "=".
enum class ConditionExpression : int {
    Equals = 0,
    NotEquals = 1,
    GreaterThen = 2,
    GreaterThenOrEquals = 3,
    LessThen = 4,
    LessThenOrEquals = 5,
};

// The keyword of an item update; any value other than ADD acts as SET.
enum class UpdateExpressionType : int {
    SET = 0,
    ADD = 1,
};

// One comparison of an attribute with a value, for a query's key condition or a scan's
// filter. A condition list names each attribute once: the value placeholder is its name.
struct QueryConditions {
    QueryConditions(std::string name, std::string value, DataType type,
                    ConditionExpression comparison)
        : fieldName(std::move(name)),
          fieldValue(std::move(value)),
          fieldDataType(type),
          condition(comparison) {}

    std::string fieldName;
    std::string fieldValue;
    DataType fieldDataType;
    ConditionExpression condition;
};

// One name/value row of the cloud constants table.
struct AttributeData {
    AttributeData() = default;
    AttributeData(std::string name, std::string value)
        : DataName(std::move(name)), DataValue(std::move(value)) {}

    std::string DataName;
    std::string DataValue;
};

// "true" or "false" in any letter case; none for any other text.
std::optional<bool> ReadCloudBoolean(std::string_view text);

// The table service's typed value of a text written as `type`: {"S": text}, {"BOOL": bool}
// for a Boolean, {"N": text} for a Number and any other type. None for a Boolean whose text
// reads neither as true nor as false (such a value cannot be sent).
std::optional<nlohmann::json> CloudTypedValue(const std::string& value, DataType type);

// The comparison sign of `condition` ("=", "<>", ">", ">=", "<", "<=").
std::string_view ConditionSign(ConditionExpression condition);

// The condition text of `conditions` in list order: name, " ", sign, " :", name, joined by
// " AND " ("Uniqueid = :Uniqueid AND LevelNo <= :LevelNo").
std::string ConditionText(const std::vector<QueryConditions>& conditions);

// The update text: "SET " (or "ADD ") followed by "name = :name," ("name :name," for ADD) for
// each value field, the whole text's last character removed: "SET a = :a,b = :b", "ADD c :c",
// and the bare "SET" or "ADD" for no fields.
std::string UpdateText(const std::vector<AttributeField>& values, UpdateExpressionType type);

// The values map of a request: ":" + name -> typed value, for conditions or fields. None when
// a value cannot be sent (see CloudTypedValue).
std::optional<nlohmann::json> ConditionValues(const std::vector<QueryConditions>& conditions);
std::optional<nlohmann::json> FieldValues(const std::vector<AttributeField>& fields);
// An item or key map: name -> typed value, for each field. None as above.
std::optional<nlohmann::json> ItemMap(const std::vector<AttributeField>& fields);

// An item of an answer read strictly: an object whose every value is one typed value of the
// kinds "S" and "N" (texts) or "BOOL" (a boolean); "NULL" values are left out and any other
// kind is kept as its JSON text. None for anything else (a hostile or broken answer).
std::optional<CloudItem> ReadCloudItem(const nlohmann::json& item);
// The items of a read answer's "Items" array, none when it is missing or any item is broken.
std::optional<std::vector<CloudItem>> ReadCloudItems(const nlohmann::json& answer);

}  // namespace spotdiff
