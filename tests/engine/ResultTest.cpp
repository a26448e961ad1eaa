/*
 * Checks the type that carries either a value or an error code with a message, and its form
 * without a value. Load picks one success or one of two failures from the name alone, and Check
 * passes the same outcomes on as a status. Each outcome is read through both Ok() and the
 * conversion to bool, which must agree.
 */
#include "engine/Result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// None marks success: the tests expect it from Error() on a good result, and the last test derives
// its expected Ok() from it.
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
    // Written without braces, so an int member would stay indeterminate unless Result initializes
    // it itself; the expected 0 depends on that.
    const Result<int, LoadError> plain;
    EXPECT_TRUE(plain.Ok());
    EXPECT_EQ(plain.value, 0);
}

// A call that reports only whether it worked: it passes on a failure of the call it makes
// with that call's code and message.
Status<LoadError> Check(const std::string& name) {
    // The variable stays in scope inside the if body, where its code and message are read. For
    // "shop", "no shop" becomes "checking: no shop".
    if (const auto loaded = Load(name); !loaded)
        return Status<LoadError>::Failure(loaded.Error(), "checking: " + loaded.message);
    return Status<LoadError>::Success();
}

TEST(ResultTest, TheValueLessFormCarriesOnlySuccessOrTheCodeAndMessage) {
    struct Case {
        std::string name;
        LoadError error;
        std::string message;
    };
    for (const Case& c : {Case{"levels", LoadError::None, ""},
                          Case{"", LoadError::Malformed, "checking: an empty name"},
                          Case{"shop", LoadError::NotFound, "checking: no shop"}}) {
        const Status<LoadError> checked = Check(c.name);
        const bool ok = c.error == LoadError::None;
        EXPECT_EQ(checked.Ok(), ok) << c.name;
        EXPECT_EQ(static_cast<bool>(checked), ok) << c.name;
        EXPECT_EQ(checked.Error(), c.error) << c.name;
        EXPECT_EQ(checked.message, c.message) << c.name;
    }
    EXPECT_TRUE(Status<LoadError>{}.Ok()) << "a default status is a success";
}

}  // namespace
}  // namespace engine
