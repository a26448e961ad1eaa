/*
 * Translates between the game's text attributes and the table service's JSON. For requests,
 * ConditionText and UpdateText write expressions with ":name" placeholders, and ConditionValues
 * and FieldValues build the maps that fill those placeholders, so both must be made from the same
 * list. ItemMap builds keys and whole items, without the colon. ReadCloudItems and ReadCloudItem
 * go the other way and refuse the whole answer when one part has the wrong shape.
 */
#include "cloud/CloudTableRequests.h"

#include <algorithm>
#include <cctype>

namespace spotdiff {

std::optional<bool> ReadCloudBoolean(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

std::optional<nlohmann::json> CloudTypedValue(const std::string& value, DataType type) {
    switch (type) {
        case DataType::String:
            return nlohmann::json{{"S", value}};
        case DataType::Boolean:
            if (const std::optional<bool> flag = ReadCloudBoolean(value))
                return nlohmann::json{{"BOOL", *flag}};
            return std::nullopt;
        case DataType::Number:
            break;
    }
    // The service carries numbers as JSON strings, so the text goes out as it stands, without a
    // check that it is a number.
    return nlohmann::json{{"N", value}};
}

std::string_view ConditionSign(ConditionExpression condition) {
    switch (condition) {
        case ConditionExpression::NotEquals:
            // The service's grammar writes inequality "<>"; it refuses "!=".
            return "<>";
        case ConditionExpression::GreaterThen:
            return ">";
        case ConditionExpression::GreaterThenOrEquals:
            return ">=";
        case ConditionExpression::LessThen:
            return "<";
        case ConditionExpression::LessThenOrEquals:
            return "<=";
        case ConditionExpression::Equals:
            break;
    }
    // Shared by Equals and by values outside the list, which fall through the switch.
    return "=";
}

std::string ConditionText(const std::vector<QueryConditions>& conditions) {
    std::string text;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const QueryConditions& condition = conditions[i];
        // The placeholder is the attribute's own name, which ConditionValues uses as its key too.
        // A name listed twice would leave one value for both comparisons.
        text += condition.fieldName + " " + std::string(ConditionSign(condition.condition)) + " :" +
                condition.fieldName;
        if (i + 1 < conditions.size())
            text += " AND ";
    }
    return text;
}

std::string UpdateText(const std::vector<AttributeField>& values, UpdateExpressionType type) {
    const bool add = type == UpdateExpressionType::ADD;
    std::string text = add ? "ADD " : "SET ";
    for (const AttributeField& field : values)
        text += field.attributeName + (add ? " :" : " = :") + field.attributeName + ",";
    // Removes the comma after the last field: "SET a = :a," becomes "SET a = :a". Without fields
    // it removes the blank of "SET " instead, so the text is never empty here.
    text.pop_back();
    return text;
}

std::optional<nlohmann::json> ConditionValues(const std::vector<QueryConditions>& conditions) {
    nlohmann::json values = nlohmann::json::object();
    for (const QueryConditions& condition : conditions) {
        std::optional<nlohmann::json> value =
            CloudTypedValue(condition.fieldValue, condition.fieldDataType);
        // One value that cannot be sent voids the whole map, so a request is not built with a
        // placeholder left unfilled.
        if (!value)
            return std::nullopt;
        values[":" + condition.fieldName] = std::move(*value);
    }
    return values;
}

std::optional<nlohmann::json> FieldValues(const std::vector<AttributeField>& fields) {
    nlohmann::json values = nlohmann::json::object();
    for (const AttributeField& field : fields) {
        std::optional<nlohmann::json> value = CloudTypedValue(field.attributeValue, field.dataType);
        if (!value)
            return std::nullopt;
        values[":" + field.attributeName] = std::move(*value);
    }
    return values;
}

std::optional<nlohmann::json> ItemMap(const std::vector<AttributeField>& fields) {
    nlohmann::json item = nlohmann::json::object();
    for (const AttributeField& field : fields) {
        std::optional<nlohmann::json> value = CloudTypedValue(field.attributeValue, field.dataType);
        if (!value)
            return std::nullopt;
        item[field.attributeName] = std::move(*value);
    }
    return item;
}

std::optional<CloudItem> ReadCloudItem(const nlohmann::json& item) {
    if (!item.is_object())
        return std::nullopt;
    CloudItem fields;
    for (const auto& [name, value] : item.items()) {
        // A typed value is an object with exactly one member, whose key names the kind; the check
        // also makes `begin()` below valid.
        if (!value.is_object() || value.size() != 1)
            return std::nullopt;
        const auto entry = value.begin();
        const std::string& kind = entry.key();
        const nlohmann::json& inner = entry.value();
        if (kind == "S" || kind == "N") {
            if (!inner.is_string())
                return std::nullopt;
            fields.emplace_back(name, inner.get<std::string>(),
                                kind == "S" ? DataType::String : DataType::Number);
        } else if (kind == "BOOL") {
            if (!inner.is_boolean())
                return std::nullopt;
            // Written with a capital letter; ReadCloudBoolean ignores case, so the text can be
            // sent back as a Boolean.
            fields.emplace_back(name, inner.get<bool>() ? "True" : "False", DataType::Boolean);
        } else if (kind != "NULL") {
            // Lists, maps and other kinds become String attributes holding JSON text. A "NULL"
            // adds nothing, so readers see it as a missing attribute.
            fields.emplace_back(name, inner.dump(), DataType::String);
        }
    }
    return fields;
}

std::optional<std::vector<CloudItem>> ReadCloudItems(const nlohmann::json& answer) {
    if (!answer.is_object())
        return std::nullopt;
    const auto found = answer.find("Items");
    // An empty array passes and gives an empty list, which differs from none: the read worked and
    // found no rows.
    if (found == answer.end() || !found->is_array())
        return std::nullopt;
    std::vector<CloudItem> items;
    for (const nlohmann::json& entry : *found) {
        std::optional<CloudItem> item = ReadCloudItem(entry);
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace spotdiff
