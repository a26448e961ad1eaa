#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Outcome of the analytics service's start-up check.
enum class AnalyticsDependencyStatus : int {
    Available = 0,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableUpdateRequired,
    UnavailableOther,
};

// "Available", "UnavailableDisabled", ...
std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

// One event parameter: a text, an integer or a number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

// The analytics service: named events with parameters, user properties and the current
// screen's name. Reports are fire-and-forget; the service never fails towards the caller.
//
// Threads: CheckDependenciesAsync runs its continuation on the service's own thread (or,
// for an implementation that knows the answer at once, inside the call); everything else may
// be called from any thread.
//
// The most recently constructed service still alive is current for the whole process, as
// its continuation runs off the main loop. Construct and destroy services on the main loop.
class AnalyticsService {
  public:
    using DependencyContinuation = std::function<void(AnalyticsDependencyStatus)>;

    // The service's standard event for spending an in-game currency and its parameters.
    static constexpr const char* SpendVirtualCurrencyEvent = "spend_virtual_currency";
    static constexpr const char* VirtualCurrencyNameParameter = "virtual_currency_name";
    static constexpr const char* ItemNameParameter = "item_name";
    static constexpr const char* ValueParameter = "value";
    // The standard level and tutorial events and their two parameters (the level's number as
    // an integer and its name).
    static constexpr const char* LevelStartEvent = "fbase_levelstart";
    static constexpr const char* LevelUpEvent = "level_up";
    static constexpr const char* LevelEndEvent = "fbase_levelend";
    static constexpr const char* TutorialBeginEvent = "fbase_start_tut";
    static constexpr const char* TutorialCompleteEvent = "fbase_end_tut";
    static constexpr const char* LevelParameter = "level";
    static constexpr const char* LevelNameParameter = "level_name";

    AnalyticsService();
    virtual ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    static AnalyticsService* Current();

    // Finds out whether the service can run on this device and reports it once.
    virtual void CheckDependenciesAsync(DependencyContinuation continuation) = 0;
    virtual void LogEvent(std::string_view name,
                          std::span<const AnalyticsParameter> parameters = {}) = 0;
    // Sets a user property, replacing its earlier value.
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetCurrentScreen(std::string_view screenName) = 0;
    // The user id every later report carries (a personal value: an implementation never
    // writes it where the player's log could show it). An empty id clears it.
    virtual void SetUserId(std::string_view /*userId*/) {}
    // Whether reports are collected at all; a service starts with its own configuration.
    virtual void SetAnalyticsCollectionEnabled(bool /*enabled*/) {}
    // How long a pause may last before the service counts a new session.
    virtual void SetSessionTimeout(std::chrono::milliseconds /*timeout*/) {}
};

}  // namespace platform
