/*
 * Turns each report into one compact JSON line and appends it to the log file. The reporting
 * methods take the same mutex, drop the report if collection is off, and keep the lock through
 * Append, so lines land in call order and an event's user properties match that moment. The
 * dependency check runs on its own thread without the mutex, since it reads only the constant
 * path.
 */
#include "platform/LocalAnalytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 is replaced rather than refused: a report must never throw.
std::string Line(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Integers and doubles stay distinct: 3 is written as 3, but 3.0 as 3.0. A NaN or infinite double
// is dumped as null, as JSON has no such number.
Json Value(const AnalyticsParameter& parameter) {
    if (const auto* text = std::get_if<std::string>(&parameter.value))
        return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&parameter.value))
        return *integer;
    return std::get<double>(parameter.value);
}

// The current UTC time, "2026-12-28T14:55:00Z".
std::string Now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so a thread using gmtime's shared buffer cannot
    // disturb it.
    gmtime_r(&now, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

}  // namespace

LocalAnalytics::LocalAnalytics(Path logFile) : logFile_(std::move(logFile)) {}

LocalAnalytics::LocalAnalytics(const engine::Paths& paths)
    : LocalAnalytics(paths.Data() / FileName) {}

LocalAnalytics::~LocalAnalytics() {
    if (checker_.joinable())
        checker_.join();
}

void LocalAnalytics::CheckDependenciesAsync(DependencyContinuation continuation) {
    // Assigning over a running jthread would also join it, but only after the new check had
    // started; joining first keeps checks from overlapping. The continuation runs on this thread,
    // so it must not start another check: the thread would be joining itself.
    if (checker_.joinable())
        checker_.join();
    checker_ = std::jthread([this, continuation = std::move(continuation)] {
        const Path folder = logFile_.parent_path();
        // A bare file name has an empty parent path, so there is no folder to create and the check
        // passes.
        const bool ready = folder.empty() || engine::FileSystem::CreateFolder(folder).Ok();
        if (continuation) {
            continuation(ready ? AnalyticsDependencyStatus::Available
                               : AnalyticsDependencyStatus::UnavailableOther);
        }
    });
}

void LocalAnalytics::LogEvent(std::string_view name,
                              std::span<const AnalyticsParameter> parameters) {
    std::lock_guard lock(mutex_);
    if (!collecting_)
        return;
    Json line = {{"time", Now()}, {"event", std::string(name)}};
    Json values = Json::object();
    // A repeated parameter name keeps its first position but takes the last value.
    for (const AnalyticsParameter& parameter : parameters)
        values[parameter.name] = Value(parameter);
    line["parameters"] = std::move(values);
    line["user_properties"] = Json(properties_);
    Append(Line(line));
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!collecting_)
        return;
    // The value is stored before the write, so later events carry it even if this line fails. A
    // change made while collection is off is not remembered.
    properties_[std::string(name)] = std::string(value);
    Append(Line({{"time", Now()}, {"user_property", std::string(name)}, {"value", value}}));
}

void LocalAnalytics::SetCurrentScreen(std::string_view screenName) {
    std::lock_guard lock(mutex_);
    if (!collecting_)
        return;
    Append(Line({{"time", Now()}, {"screen", std::string(screenName)}}));
}

void LocalAnalytics::SetUserId(std::string_view userId) {
    std::lock_guard lock(mutex_);
    hasUserId_ = !userId.empty();
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    // Properties survive switching off: events logged after switching on again still carry those
    // set before.
    collecting_ = enabled;
}

engine::FileResult LocalAnalytics::LastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

void LocalAnalytics::Append(const std::string& line) {
    if (logFile_.empty())
        return;
    // An append log: lines are added in place (a crash may cut the last line short, never
    // the earlier ones).
    std::ofstream out(logFile_, std::ios::binary | std::ios::app);
    if (out) {
        out << line << '\n';
        // Flushing brings a failed buffered write to light before the test below; left to the
        // destructor, it would go unnoticed.
        out.flush();
    }
    if (!out) {
        lastWriteError_ = engine::FileResult{engine::FileError::IoError,
                                             "append to " + logFile_.string() + " failed"};
    }
}

}  // namespace platform
