#pragma once

#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// The outcome of a call that gives a value: the value, or the kind of failure and a message
// that names the operation, what it worked on and the reason. The shape is that of FileValue
// (src/engine/FileSystem.h); new interfaces use this one with their own error enumeration.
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

}  // namespace engine
