#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/Item.h"
#include "profile/AttributeField.h"

namespace spotdiff {

// The JSON bodies of the hand-built table requests, shared by the signed client (sent to the
// table service) and the web-API proxy (wrapped in its envelope). Texts are written with JSON
// escaping only, exactly as given; a "BOOL" value is the JSON literal true or false (its text
// compared without regard to case; any other text is false). Members come in this order:
//   put:    TableName, Item
//   query:  TableName, [IndexName], [ProjectionExpression], KeyConditionExpression,
//           ExpressionAttributeValues (":v_id" + position)
//   update: TableName, Key, ExpressionAttributeNames ("#" + key), ExpressionAttributeValues
//           (":" + key), UpdateExpression ("set #a = :a,#b = :b" or "add #c :c")
//   scan:   TableName, and with conditions ExpressionAttributeValues, FilterExpression
// Comparisons are written with the table service's signs ("<>" for inequality).
// None for a request that cannot be formed: a put, update or query without items, or an
// update without a key.
enum class AwsUpdateType : int { set = 0, add = 1 };

nlohmann::ordered_json ItemTypedValue(const Item& item);
std::optional<nlohmann::ordered_json> PutItemBody(const std::string& table,
                                                  const std::vector<Item>& attributes);
std::optional<nlohmann::ordered_json> QueryBody(const std::string& table,
                                                const std::vector<Item>& conditions,
                                                const std::string& projection,
                                                const std::string& indexName);
std::optional<nlohmann::ordered_json> UpdateItemBody(const std::string& table,
                                                     const std::vector<Item>& keys,
                                                     const std::vector<Item>& attributes,
                                                     AwsUpdateType type);
nlohmann::ordered_json ScanBody(const std::string& table,
                                const std::optional<std::vector<Item>>& conditions);

// The rows of a read answer's "Items" (a JSON array of objects, each member an object of one
// type tag and its value): each row a list of (name, value text) in the answer's order, the
// value's text form for texts and numbers and "True"/"False" for booleans. None for anything
// else (not JSON, no "Items", a row or value of another form).
std::optional<std::vector<CloudItem>> ReadAnswerRows(const nlohmann::ordered_json& rows);

}  // namespace spotdiff
