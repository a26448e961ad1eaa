#include "engine/Result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

enum class LoadError { None, NotFound, Malformed };

Result<std::vector<int>, LoadError> Load(const std::string& name) {
    if (name == "levels")
        return Result<std::vector<int>, LoadError>::Success({1, 2, 3});
    if (name.empty())
        return Result<std::vector<int>, LoadError>::Failure(LoadError::Malformed, "an empty name");
    return Result<std::vector<int>, LoadError>::Failure(LoadError::NotFound, "no " + name);
}

TEST(ResultTest, SuccessHoldsTheValueAndFailureTheCodeAndMessageWithADefaultValue) {
    const auto found = Load("levels");
    EXPECT_TRUE(found.Ok());
    EXPECT_TRUE(static_cast<bool>(found));
    EXPECT_EQ(found.Error(), LoadError::None);
    EXPECT_EQ(found.value, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(found.message.empty());

    struct Case {
        std::string name;
        LoadError error;
        std::string message;
    };
    for (const Case& c : {Case{"", LoadError::Malformed, "an empty name"},
                          Case{"shop", LoadError::NotFound, "no shop"}}) {
        const auto failed = Load(c.name);
        EXPECT_FALSE(failed.Ok()) << c.name;
        EXPECT_FALSE(static_cast<bool>(failed)) << c.name;
        EXPECT_EQ(failed.Error(), c.error) << c.name;
        EXPECT_EQ(failed.message, c.message);
        EXPECT_TRUE(failed.value.empty()) << "no partial value on failure";
    }
}

TEST(ResultTest, ADefaultResultIsASuccessWithADefaultValue) {
    const Result<int, LoadError> plain;
    EXPECT_TRUE(plain.Ok());
    EXPECT_EQ(plain.value, 0);
}

}  // namespace
}  // namespace engine
