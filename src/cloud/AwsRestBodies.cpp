/*
 * Builds the JSON requests for reading and writing table rows and turns the rows of an answer back
 * into attribute lists. Each builder starts with the table name, sends its items through
 * ItemTypedValue for the type tag and collects expression fragments that Joined strings together.
 * The values go into a separate member under placeholders, which the expression text refers to.
 * ordered_json keeps members in insertion order, so the order of the assignments is the order in
 * the sent text. No state is kept between calls.
 */
#include "cloud/AwsRestBodies.h"

#include <algorithm>
#include <cctype>

namespace spotdiff {

namespace {

using Json = nlohmann::ordered_json;

// Takes its own copy of the text to lower it in place. The lambda takes unsigned char because
// tolower is undefined for negative char values, which bytes above 127 can be.
bool ReadsTrue(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true";
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i > 0 ? separator : "") + parts[i];
    return out;
}

}  // namespace

// The inner pair starts with a string, so the braces build an object and not an array. A number's
// value stays a JSON string, as the table service expects: type "N" with value "12" gives
// {"N":"12"}. Every type other than "BOOL" and "N" is sent as "S".
Json ItemTypedValue(const Item& item) {
    if (item.Type == "BOOL")
        return Json{{"BOOL", ReadsTrue(item.Val)}};
    return Json{{item.Type == "N" ? "N" : "S", item.Val}};
}

std::optional<Json> PutItemBody(const std::string& table, const std::vector<Item>& attributes) {
    if (attributes.empty())
        return std::nullopt;
    Json body;
    body["TableName"] = table;
    Json item = Json::object();
    for (const Item& attribute : attributes)
        item[attribute.Key] = ItemTypedValue(attribute);
    body["Item"] = std::move(item);
    return body;
}

std::optional<Json> QueryBody(const std::string& table, const std::vector<Item>& conditions,
                              const std::string& projection, const std::string& indexName) {
    if (conditions.empty())
        return std::nullopt;
    Json body;
    body["TableName"] = table;
    if (!indexName.empty())
        body["IndexName"] = indexName;
    if (!projection.empty())
        body["ProjectionExpression"] = projection;
    std::vector<std::string> parts;
    Json values = Json::object();
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        // Numbering by position keeps placeholders distinct even when two conditions name the same
        // key, such as a lower and an upper bound. Keys Uniqueid and LevelNo, both compared with
        // "=", give "Uniqueid = :v_id0 and LevelNo = :v_id1".
        const std::string name = ":v_id" + std::to_string(i);
        parts.push_back(conditions[i].Key + " " +
                        std::string(ConditionSign(conditions[i].Condition)) + " " + name);
        values[name] = ItemTypedValue(conditions[i]);
    }
    body["KeyConditionExpression"] = Joined(parts, " and ");
    body["ExpressionAttributeValues"] = std::move(values);
    return body;
}

std::optional<Json> UpdateItemBody(const std::string& table, const std::vector<Item>& keys,
                                   const std::vector<Item>& attributes, AwsUpdateType type) {
    if (keys.empty() || attributes.empty())
        return std::nullopt;
    Json body;
    body["TableName"] = table;
    Json key = Json::object();
    for (const Item& item : keys)
        key[item.Key] = ItemTypedValue(item);
    body["Key"] = std::move(key);
    Json names = Json::object();
    Json values = Json::object();
    std::vector<std::string> parts;
    for (const Item& item : attributes) {
        // The "#" alias lets an attribute name that is a reserved word of the table service appear
        // in the expression. The real name stands only in this map, so alias, value placeholder
        // and fragment must all be formed from the same key.
        names["#" + item.Key] = item.Key;
        values[":" + item.Key] = ItemTypedValue(item);
        // The "add" form has no equals sign: key CoinBalance gives "#CoinBalance :CoinBalance",
        // where "set" gives "#CoinBalance = :CoinBalance".
        parts.push_back(type == AwsUpdateType::add ? "#" + item.Key + " :" + item.Key
                                                   : "#" + item.Key + " = :" + item.Key);
    }
    body["ExpressionAttributeNames"] = std::move(names);
    body["ExpressionAttributeValues"] = std::move(values);
    body["UpdateExpression"] = (type == AwsUpdateType::add ? "add " : "set ") + Joined(parts, ",");
    return body;
}

Json ScanBody(const std::string& table, const std::optional<std::vector<Item>>& conditions) {
    Json body;
    body["TableName"] = table;
    // Both members are left out together, because the table service refuses an empty
    // ExpressionAttributeValues. A missing list and an empty one therefore both scan without a
    // filter.
    if (!conditions || conditions->empty())
        return body;
    Json values = Json::object();
    std::vector<std::string> parts;
    for (const Item& item : *conditions) {
        values[":" + item.Key] = ItemTypedValue(item);
        parts.push_back(item.Key + " " + std::string(ConditionSign(item.Condition)) + " :" +
                        item.Key);
    }
    body["ExpressionAttributeValues"] = std::move(values);
    body["FilterExpression"] = Joined(parts, " and ");
    return body;
}

// Reads all or nothing: one malformed value discards the rows already read. An empty array is
// still a valid answer and gives an empty list, not none.
std::optional<std::vector<CloudItem>> ReadAnswerRows(const nlohmann::ordered_json& rows) {
    if (!rows.is_array())
        return std::nullopt;
    std::vector<CloudItem> out;
    for (const nlohmann::ordered_json& row : rows) {
        if (!row.is_object())
            return std::nullopt;
        CloudItem item;
        for (const auto& [name, typed] : row.items()) {
            if (!typed.is_object() || typed.empty())
                return std::nullopt;
            // Several type tags in one value: the last one decides.
            const auto last = std::prev(typed.end());
            // std::prev is valid here because the empty object was refused above.
            const nlohmann::ordered_json& value = last.value();
            // Tags other than "BOOL" and "N" count as String, whatever form their value has. Lists
            // and maps are refused below, since only texts, booleans and numbers have a text form.
            const DataType type = last.key() == "BOOL" ? DataType::Boolean
                                  : last.key() == "N"  ? DataType::Number
                                                       : DataType::String;
            std::string text;
            if (value.is_string())
                text = value.get<std::string>();
            else if (value.is_boolean())
                text = value.get<bool>() ? "True" : "False";
            else if (value.is_number())
                text = value.dump();
            else
                return std::nullopt;
            item.emplace_back(name, text, type);
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace spotdiff
