#pragma once

#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// The outcome of a call that can fail: the value, or the kind of failure and a message that
// names the operation, what it worked on and the reason. Every call that can fail reports
// through this form, with its own error enumeration; `std::optional` is kept for plain
// absence (a key that is not set, a text that is no number), where there is no reason to give.
// A call that gives nothing but success or a failure returns `Result<void, Code>`
// (alias `Status<Code>`).
//
// `Code` is an enumeration whose value-initialised member (the one equal to 0, by convention
// named None) means success; `value` is default-constructed on failure. Nothing throws.
//
//     enum class LoadError { None, NotFound, Malformed };
//     Result<Level, LoadError> LoadLevel(std::string_view name);
//     if (auto level = LoadLevel("1_1"); !level)
//         LogWarning("Levels") << level.message;
template <typename T, typename Code>
struct Result {
    static_assert(std::is_enum_v<Code>, "the error code of a Result is an enumeration");

    T value{};
    Code error{};
    std::string message;

    static Result Success(T value) { return Result{std::move(value), Code{}, {}}; }
    // `error` must not be the success code.
    static Result Failure(Code error, std::string message) {
        return Result{T{}, error, std::move(message)};
    }

    bool Ok() const { return error == Code{}; }
    explicit operator bool() const { return Ok(); }
    Code Error() const { return error; }
};

// The value-less form: success, or the kind of failure and its message.
//
//     Status<SaveError> Save(const Record& record);
//     if (auto saved = Save(record); !saved)
//         LogError("Records") << saved.message;
template <typename Code>
struct Result<void, Code> {
    static_assert(std::is_enum_v<Code>, "the error code of a Result is an enumeration");

    Code error{};
    std::string message;

    static Result Success() { return Result{}; }
    // `error` must not be the success code.
    static Result Failure(Code error, std::string message) {
        return Result{error, std::move(message)};
    }

    bool Ok() const { return error == Code{}; }
    explicit operator bool() const { return Ok(); }
    Code Error() const { return error; }
};

template <typename Code>
using Status = Result<void, Code>;

}  // namespace engine
