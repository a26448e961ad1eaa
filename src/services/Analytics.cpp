#include "services/Analytics.h"

#include <array>
#include <string>
#include <utility>
#include <variant>

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "platform/AnalyticsService.h"
#include "services/FirebaseController.h"

namespace spotdiff {

namespace {

platform::AnalyticsService* ReadyService(const FirebaseController& hub) {
    return hub.firebaseInitialized.load() ? platform::AnalyticsService::Current() : nullptr;
}

}  // namespace

std::string_view VirtualCurrencyName(VirtualCurrency currency) {
    switch (currency) {
        case VirtualCurrency::Coin:
            return "Coin";
        case VirtualCurrency::Ticket:
            return "Ticket";
    }
    return {};
}

Analytics::Analytics(const FirebaseController& hub) : hub_(hub) {}

Analytics* Analytics::Reporter() {
    FirebaseController* hub = FirebaseController::Existing();
    return hub != nullptr ? hub->analytics.get() : nullptr;
}

void Analytics::SetUserProperty(UserProperty property, std::string_view value) {
    const std::string_view name = UserPropertyName(property);
    if (name.empty())
        return;
    if (platform::AnalyticsService* service = ReadyService(hub_))
        service->SetUserProperty(name, value);
}

void Analytics::LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item,
                                        int value) {
    const std::string_view name = VirtualCurrencyName(currency);
    if (name.empty())
        return;
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    using Service = platform::AnalyticsService;
    const std::array<platform::AnalyticsParameter, 3> parameters{{
        {Service::VirtualCurrencyNameParameter, std::string(name)},
        {Service::ItemNameParameter, std::string(item)},
        {Service::ValueParameter, static_cast<std::int64_t>(value)},
    }};
    service->LogEvent(Service::SpendVirtualCurrencyEvent, parameters);
}

void Analytics::LogLevelStart(int levelNo) {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 1> parameters{{
        {"Level", "Level_" + std::to_string(levelNo)},
    }};
    service->LogEvent("fbase_levelstart", parameters);
}

void Analytics::StartTutorial() {
    platform::AnalyticsService* service = ReadyService(hub_);
    engine::Engine* engine = engine::Engine::Current();
    if (service == nullptr || engine == nullptr)
        return;
    if (engine->Settings().GetInt("fbase_start_tut", 0) != 0)
        return;
    engine->Settings().SetInt("fbase_start_tut", 1);
    service->LogEvent("fbase_start_tut", {});
}

void Analytics::LogModePlayedEvent(std::string_view mode) {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 1> parameters{{
        {"mode", std::string(mode)},
    }};
    service->LogEvent("mode_played", parameters);
}

void Analytics::LogChapterUnlockEvent(int chapter) {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 1> parameters{{
        {"chapter", "chaper-" + std::to_string(chapter)},
    }};
    service->LogEvent("chapter_unlock", parameters);
}

void Analytics::SetScreenName(std::string_view screenName) {
    if (platform::AnalyticsService* service = ReadyService(hub_))
        service->SetCurrentScreen(screenName);
}

namespace {

void LogPlain(const FirebaseController& hub, const char* name) {
    if (platform::AnalyticsService* service = ReadyService(hub))
        service->LogEvent(name, {});
}

}  // namespace

void Analytics::LogComboPowerUsedEvent() {
    LogPlain(hub_, "combo_power_used");
}

void Analytics::LogLevelDifficultyWatchVideoGameplayCombo() {
    LogPlain(hub_, "lvl_diff_video_gameplay_combo");
}

void Analytics::LogLevelDifficultyWatchVideoGameplayWithoutCombo() {
    LogPlain(hub_, "lvl_diff_video_gameplay_without_combo");
}

void Analytics::LogWatchVideoOtherLocationEvent(std::string_view location) {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 1> parameters{{
        {"location", std::string(location)},
    }};
    service->LogEvent("watchvideo_other_location", parameters);
}

namespace {

void LogOne(const FirebaseController& hub, const char* event, const char* parameter,
            std::variant<std::string, std::int64_t, double> value) {
    platform::AnalyticsService* service = ReadyService(hub);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 1> parameters{{{parameter, std::move(value)}}};
    service->LogEvent(event, parameters);
}

}  // namespace

void Analytics::LogLevelfail(int levelNo) {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 2> parameters{{
        {"level", static_cast<std::int64_t>(levelNo)},
        {"level_name", "Level_" + std::to_string(levelNo)},
    }};
    service->LogEvent("level_fail", parameters);
}

void Analytics::LogOrientationEvent(std::string_view orientation) {
    LogOne(hub_, "gameplay_orientation", "orientation", std::string(orientation));
}

void Analytics::LogWatchVideo_Rescue(std::string_view mode) {
    LogOne(hub_, "watchvideo_rescue", "mode", std::string(mode));
}

void Analytics::LogLevelSkipEvent(int levelNo) {
    LogOne(hub_, "level_skip", "level", "Level-" + std::to_string(levelNo));
}

void Analytics::LogLevelSkipLocationEvent(std::string_view location) {
    LogOne(hub_, "level_skip_location", "location", std::string(location));
}

void Analytics::LogFunmodeModewiseEvent(std::string_view modeWord, std::string_view level) {
    const std::string value = "level-" + std::string(level);
    const std::string word(modeWord);
    LogOne(hub_, ("funmode_" + word).c_str(), "level", value);
    LogOne(hub_, "funmode", word.c_str(), value);
}

void Analytics::LogFunmodeAllModeCompleteEvent(std::string_view level) {
    const std::string value = "level-" + std::string(level);
    LogOne(hub_, "funmode", "with-all", value);
    LogOne(hub_, "funmode_allmode", "level", value);
}

void Analytics::LogLevelSkipCurrencyEvent(std::string_view currency) {
    LogOne(hub_, "level_skip_used_currency", "type", std::string(currency));
}

void Analytics::LogLevelDifficultyWatchVideoWithoutGameplay() {
    LogPlain(hub_, "lvl_diff_video_without_gameplay");
}

void Analytics::Log_abtest_oldnew_watchvideo_clickEvent() {
    LogPlain(hub_, "abtest_oldnew_watchvideo_click");
}

void Analytics::Log_abtest_oldnew_watchvideo_completeEvent() {
    LogPlain(hub_, "abtest_oldnew_watchvideo_complete");
}

void Analytics::Log_abtest_levelfail_skip_watchvideo_clickEvent() {
    LogPlain(hub_, "abtest_levelfail_skip_watchvideo_click");
}

void Analytics::Log_abtest_levelfail_skip_watchvideo_completeEvent() {
    LogPlain(hub_, "abtest_levelfail_skip_watchvideo_complete");
}

void Analytics::Log_abtest_levelfail_retry_watchvideo_clickEvent() {
    LogPlain(hub_, "abtest_levelfail_retry_watchvideo_click");
}

void Analytics::Log_abtest_levelfail_retry_watchvideo_completeEvent() {
    LogPlain(hub_, "abtest_levelfail_retry_watchvideo_complete");
}

void Analytics::Log_abtest_newrescue_skip_watchvideo_clickEvent() {
    LogPlain(hub_, "abtest_newrescue_skip_watchvideo_click");
}

void Analytics::Log_abtest_newrescue_skip_watchvideo_completeEvent() {
    LogPlain(hub_, "abtest_newrescue_skip_watchvideo_complete");
}

void Analytics::Log_abtest_newrescue_30sec_watchvideo_clickEvent() {
    LogPlain(hub_, "abtest_newrescue_30sec_watchvideo_click");
}

void Analytics::Log_abtest_newrescue_30sec_watchvideo_completeEvent() {
    LogPlain(hub_, "abtest_newrescue_30sec_watchvideo_complete");
}

}  // namespace spotdiff
