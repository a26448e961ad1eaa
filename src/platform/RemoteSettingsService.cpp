/*
 * Keeps the process-wide list of live services and turns the activated text of a key into the type
 * a caller asks for. The typed readers fetch the text through the virtual Value; the bool and
 * number readers then hand it to a converter that trims blanks and falls back to false or zero
 * when the text does not fit. The constructor, the destructor and Current share the list under one
 * mutex.
 */
#include "platform/RemoteSettingsService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// Process-wide on purpose: continuations on the service's thread reach the service too.
// Every live service in construction order; the last one is current.
std::mutex registryMutex;
std::vector<RemoteSettingsService*> registry;

// The result is a view into the caller's text, so it must not outlive that text. Text made only of
// blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Only A to Z change, whatever the locale, so a byte of a UTF-8 sequence is left as it is.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

RemoteSettingsService::RemoteSettingsService() {
    std::lock_guard lock(registryMutex);
    registry.push_back(this);
}

RemoteSettingsService::~RemoteSettingsService() {
    std::lock_guard lock(registryMutex);
    // Removal is by value, so services may go in another order than they came: destroying an older
    // one leaves the last entry current.
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

RemoteSettingsService* RemoteSettingsService::Current() {
    std::lock_guard lock(registryMutex);
    return registry.empty() ? nullptr : registry.back();
}

std::string RemoteSettingsService::GetString(std::string_view key) const {
    return Value(key).value_or(std::string());
}

bool RemoteSettingsService::GetBool(std::string_view key) const {
    const auto value = Value(key);
    return value && ToBool(*value);
}

std::int64_t RemoteSettingsService::GetLong(std::string_view key) const {
    const auto value = Value(key);
    return value ? ToLong(*value) : 0;
}

double RemoteSettingsService::GetDouble(std::string_view key) const {
    const auto value = Value(key);
    return value ? ToDouble(*value) : 0.0;
}

std::vector<std::uint8_t> RemoteSettingsService::GetBytes(std::string_view key) const {
    const auto value = Value(key);
    if (!value)
        return {};
    return std::vector<std::uint8_t>(value->begin(), value->end());
}

bool RemoteSettingsService::ToBool(std::string_view text) {
    const std::string_view word = Trim(text);
    for (std::string_view yes : {"1", "true", "t", "yes", "y", "on"}) {
        if (EqualsIgnoringCase(word, yes))
            return true;
    }
    return false;
}

std::int64_t RemoteSettingsService::ToLong(std::string_view text) {
    // The plus is dropped only when no minus follows: "+5" is parsed as "5", while "+-5" keeps its
    // plus, fails to parse and reads as 0.
    std::string_view number = Trim(text);
    // from_chars takes a minus sign but not a plus sign.
    if (number.size() > 1 && number.front() == '+' && number[1] != '-')
        number.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The parse must reach the end of the text: "7.5" yields 7 but stops at the dot, so the result
    // is 0.
    if (error != std::errc() || end != number.data() + number.size() || number.empty())
        return 0;
    return value;
}

double RemoteSettingsService::ToDouble(std::string_view text) {
    std::string_view number = Trim(text);
    if (number.size() > 1 && number.front() == '+' && number[1] != '-')
        number.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    // from_chars accepts "inf" and "nan" without an error, so only the isfinite test turns them
    // into 0.0.
    if (error != std::errc() || end != number.data() + number.size() || number.empty() ||
        !std::isfinite(value))
        return 0.0;
    return value;
}

}  // namespace platform
