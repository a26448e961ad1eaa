#include "platform/LocalAnalytics.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

std::string Quoted(std::string_view text) {
    // Invalid UTF-8 is replaced rather than refused: a report must never throw.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ValueText(const AnalyticsParameter& parameter) {
    if (const auto* text = std::get_if<std::string>(&parameter.value))
        return Quoted(*text);
    if (const auto* integer = std::get_if<std::int64_t>(&parameter.value))
        return std::to_string(*integer);
    return nlohmann::json(std::get<double>(parameter.value)).dump();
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
    if (checker_.joinable())
        checker_.join();
    checker_ = std::jthread([this, continuation = std::move(continuation)] {
        const Path folder = logFile_.parent_path();
        const bool ready = folder.empty() || engine::FileSystem::CreateFolder(folder).Ok();
        if (continuation) {
            continuation(ready ? AnalyticsDependencyStatus::Available
                               : AnalyticsDependencyStatus::UnavailableOther);
        }
    });
}

void LocalAnalytics::LogEvent(std::string_view name,
                              std::span<const AnalyticsParameter> parameters) {
    std::string line = "event " + Quoted(name);
    for (const AnalyticsParameter& parameter : parameters)
        line += " " + Quoted(parameter.name) + "=" + ValueText(parameter);
    Append(line);
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    Append("property " + Quoted(name) + "=" + Quoted(value));
}

void LocalAnalytics::SetCurrentScreen(std::string_view screenName) {
    Append("screen " + Quoted(screenName));
}

void LocalAnalytics::SetCustomKey(std::string_view key, std::string_view value) {
    Append("key " + Quoted(key) + "=" + Quoted(value));
}

void LocalAnalytics::Log(std::string_view message) {
    Append("crumb " + Quoted(message));
}

engine::FileResult LocalAnalytics::LastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

void LocalAnalytics::Append(const std::string& line) {
    if (logFile_.empty())
        return;
    std::lock_guard lock(mutex_);
    // An append log: lines are added in place (a crash may cut the last line short, never
    // the earlier ones).
    std::ofstream out(logFile_, std::ios::binary | std::ios::app);
    if (out) {
        out << line << '\n';
        out.flush();
    }
    if (!out) {
        lastWriteError_ = engine::FileResult{engine::FileError::IoError,
                                             "append to " + logFile_.string() + " failed"};
    }
}

}  // namespace platform
