/*
 * Checks how table requests become expression texts and typed JSON, and how the service's answers
 * become items again, with no request sent. Condition and field lists yield a text and,
 * separately, a map of values, and the two must agree on the :name placeholders. Functions that
 * can refuse their input return an optional, so the tests look at whether a result exists before
 * they look inside it. Enum arguments are often cast from plain integers, which lets the tables
 * include values outside the named ones.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/CloudTableRequests.h"

using namespace spotdiff;

namespace {

TEST(CloudTableRequestsTest, ConditionTextsJoinEveryComparisonWithAnd) {
    struct Case {
        std::vector<QueryConditions> conditions;
        std::string text;
    };
    // The sign is an int so that a row can also pass a number that stands for no operator.
    const auto number = [](const char* name, const char* value, int sign) {
        return QueryConditions(name, value, DataType::Number,
                               static_cast<ConditionExpression>(sign));
    };
    // Signs 1 to 5 give <>, >, >=, < and <=, while 9 and -1 fall back to equals. The placeholder
    // repeats the field name in its exact case.
    const std::vector<Case> cases = {
        {{}, ""},
        {{QueryConditions("UniqueId", "me", DataType::String, ConditionExpression::Equals)},
         "UniqueId = :UniqueId"},
        {{QueryConditions("Uniqueid", "me", DataType::String, ConditionExpression::Equals),
          number("LevelNo", "25", 5)},
         "Uniqueid = :Uniqueid AND LevelNo <= :LevelNo"},
        {{number("a", "1", 1), number("b", "1", 2), number("c", "1", 3)},
         "a <> :a AND b > :b AND c >= :c"},
        {{number("d", "1", 4)}, "d < :d"},
        {{number("e", "1", 9)}, "e = :e"},
        {{number("f", "1", -1)}, "f = :f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConditionText(c.conditions), c.text);
        const std::optional<nlohmann::json> values = ConditionValues(c.conditions);
        ASSERT_TRUE(values.has_value());
        // The sizes match because the names within a row differ; two conditions on one field would
        // share a placeholder. An empty list still gives a map, with no entries.
        EXPECT_EQ(values->size(), c.conditions.size()) << c.text;
        for (const QueryConditions& condition : c.conditions)
            EXPECT_TRUE(values->contains(":" + condition.fieldName)) << c.text;
    }
}

TEST(CloudTableRequestsTest, UpdateTextsHaveNoTrailingComma) {
    const std::vector<AttributeField> one = {AttributeField("a", "1", DataType::Number)};
    const std::vector<AttributeField> two = {AttributeField("a", "1", DataType::Number),
                                             AttributeField("b", "x", DataType::String)};
    struct Case {
        std::vector<AttributeField> values;
        int type;
        std::string text;
    };
    // Type 0 joins name = :name pairs after SET, type 1 puts only a space between name and
    // placeholder after ADD, and the unknown 7 is treated as SET. An empty list leaves the bare
    // keyword without a trailing space.
    for (const Case& c : std::vector<Case>{{one, 0, "SET a = :a"},
                                           {two, 0, "SET a = :a,b = :b"},
                                           {one, 1, "ADD a :a"},
                                           {two, 1, "ADD a :a,b :b"},
                                           {two, 7, "SET a = :a,b = :b"},
                                           {{}, 0, "SET"},
                                           {{}, 1, "ADD"}}) {
        EXPECT_EQ(UpdateText(c.values, static_cast<UpdateExpressionType>(c.type)), c.text);
    }
    EXPECT_EQ(*FieldValues(two), nlohmann::json::parse(R"({":a": {"N": "1"}, ":b": {"S": "x"}})"));
}

TEST(CloudTableRequestsTest, TypedValuesReadBooleansInAnyCase) {
    struct Case {
        std::string value;
        int type;
        std::optional<std::string> json;
    };
    // Types 0, 1 and 2 become S, N and BOOL, and the unknown 7 goes out as N. Numbers stay texts
    // in the JSON, and an empty string is a valid text but no boolean.
    for (const Case& c : std::vector<Case>{
             {"Guest 7", 0, R"({"S": "Guest 7"})"},
             {"", 0, R"({"S": ""})"},
             {"250", 1, R"({"N": "250"})"},
             {"True", 2, R"({"BOOL": true})"},
             {"tRuE", 2, R"({"BOOL": true})"},
             {"false", 2, R"({"BOOL": false})"},
             {"FALSE", 2, R"({"BOOL": false})"},
             {"yes", 2, std::nullopt},
             {"", 2, std::nullopt},
             {"12", 7, R"({"N": "12"})"},
         }) {
        SCOPED_TRACE(c.value + " as " + std::to_string(c.type));
        const std::optional<nlohmann::json> value =
            CloudTypedValue(c.value, static_cast<DataType>(c.type));
        ASSERT_EQ(value.has_value(), c.json.has_value());
        if (c.json) {
            EXPECT_EQ(*value, nlohmann::json::parse(*c.json));
        }
    }
    // A field list holding a value that cannot be sent gives no map at all.
    EXPECT_FALSE(ItemMap({AttributeField("a", "1", DataType::Number),
                          AttributeField("b", "maybe", DataType::Boolean)}));
}

TEST(CloudTableRequestsTest, AnswersAreReadStrictly) {
    struct Case {
        const char* name;
        const char* answer;
        std::optional<std::size_t> items;
    };
    // An empty Items list is an answer with zero rows, while a missing one is a refusal. One bad
    // value rejects the whole answer, yet NULL and list values are tolerated.
    for (const Case& c : std::vector<Case>{
             {"two items", R"({"Items": [{"a": {"S": "x"}}, {"b": {"N": "2"}}], "Count": 2})", 2},
             {"no items", R"({"Items": []})", 0},
             {"NULL and list values", R"({"Items": [{"a": {"NULL": true}, "l": {"L": []}}]})", 1},
             {"no Items", R"({"Count": 0})", std::nullopt},
             {"Items not a list", R"({"Items": "x"})", std::nullopt},
             {"an item not an object", R"({"Items": [5]})", std::nullopt},
             {"a text that is a number", R"({"Items": [{"a": {"S": 5}}]})", std::nullopt},
             {"a number that is a number", R"({"Items": [{"a": {"N": 5}}]})", std::nullopt},
             {"a boolean that is a text", R"({"Items": [{"a": {"BOOL": "true"}}]})", std::nullopt},
             {"two types in one value", R"({"Items": [{"a": {"S": "x", "N": "1"}}]})",
              std::nullopt},
             {"a bare value", R"({"Items": [{"a": "x"}]})", std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        const std::optional<std::vector<CloudItem>> items =
            ReadCloudItems(nlohmann::json::parse(c.answer));
        ASSERT_EQ(items.has_value(), c.items.has_value());
        if (c.items) {
            EXPECT_EQ(items->size(), *c.items);
        }
    }
    const std::optional<CloudItem> item = ReadCloudItem(nlohmann::json::parse(
        R"({"a": {"S": "x"}, "b": {"N": "2"}, "c": {"BOOL": false}, "d": {"NULL": true}})"));
    ASSERT_TRUE(item.has_value());
    // The NULL attribute d is left out instead of failing the item, and the boolean comes back as
    // the text False.
    EXPECT_EQ(*item, (CloudItem{AttributeField("a", "x", DataType::String),
                                AttributeField("b", "2", DataType::Number),
                                AttributeField("c", "False", DataType::Boolean)}));
}

}  // namespace
