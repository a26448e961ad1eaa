#include "profile/SessionManager.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/SettingsStore.h"
#include "frame/AdvertsPort.h"
#include "frame/Ports.h"
#include "frame/orientation/OrientationDetector.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

using TimeSpan = SessionInfo::TimeSpan;

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// The kind bits of the binary date-time value.
constexpr std::uint64_t kKindMask = 0xC000'0000'0000'0000ULL;
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
constexpr std::uint64_t kUtcKind = 0x4000'0000'0000'0000ULL;
constexpr std::uint64_t kLocalKind = 0x8000'0000'0000'0000ULL;
// A local value's ticks field wraps below zero from here on (a UTC instant just before year 1).
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000LL;

void Log(const std::string& message) {
    engine::LogWarning("SessionManager") << message;
}

std::int64_t UtcTicks(engine::WallTime time) {
    return std::chrono::duration_cast<TimeSpan>(time.time_since_epoch()).count() + kUnixEpochTicks;
}

engine::WallTime WallFromUtcTicks(std::int64_t ticks) {
    return engine::WallTime(
        std::chrono::duration_cast<engine::WallTime::duration>(TimeSpan(ticks - kUnixEpochTicks)));
}

// The binary value of a local time whose UTC instant is `utcTicks`, as decimal text.
std::string StoredText(std::int64_t utcTicks) {
    std::uint64_t ticks = static_cast<std::uint64_t>(utcTicks);
    if (utcTicks < 0)
        ticks = static_cast<std::uint64_t>(utcTicks + kTicksCeiling);
    return engine::FormatInt(static_cast<std::int64_t>((ticks & kTicksMask) | kLocalKind));
}

// The UTC instant of a stored binary value, in ticks. A local or UTC value carries it; an
// unmarked one holds a wall-clock reading, placed with `utcOffsetMinutes`. Nullopt for a
// text that is not such a value.
std::optional<std::int64_t> ReadStoredText(std::string_view text, int utcOffsetMinutes) {
    const std::optional<std::int64_t> binary = engine::ParseInt64(text);
    if (!binary)
        return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(*binary);
    auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    const std::uint64_t kind = bits & kKindMask;
    if (kind == kUtcKind) {
        // Already the instant.
    } else if (kind != 0) {
        if (ticks > kTicksCeiling - DateTime::kTicksPerDay)
            ticks -= kTicksCeiling;
    } else {
        ticks -= static_cast<std::int64_t>(utcOffsetMinutes) * 60 * DateTime::kTicksPerSecond;
    }
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        return std::nullopt;
    return ticks;
}

// The stored time under `key` as UTC ticks; nullopt when absent or unreadable (said once here).
std::optional<std::int64_t> ReadStoredTime(const engine::SettingsStore& settings,
                                           std::string_view key, int utcOffsetMinutes) {
    if (!settings.HasKey(key))
        return std::nullopt;
    const std::string text = settings.GetString(key);
    std::optional<std::int64_t> ticks = ReadStoredText(text, utcOffsetMinutes);
    if (!ticks)
        Log("stored " + std::string(key) + " \"" + text + "\" is not a date-time; ignored");
    return ticks;
}

void StoreNow(engine::SettingsStore& settings, std::string_view key, const engine::Clock& clock) {
    settings.SetString(key, StoredText(UtcTicks(clock.UtcNow())));
}

}  // namespace

std::string SessionManager::DayKey(int year, int dayOfYear) {
    return "SD" + std::to_string(year) + std::to_string(dayOfYear);
}

SessionManager::SessionManager() {
    ListenWhileEnabled(OrientationDetector::OnAppPauseResumeHandle,
                       [this](bool pause) { OnAppPauseResumeHandle(pause); });
}

void SessionManager::Start() {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return;
    // A pause the app never came back from (killed in the background) is not an absence of
    // this run.
    running->Settings().DeleteKey(kPauseTimeKey);
    OnSessionChangedDetected(true, 0.0);
}

void SessionManager::OnDisable() {
    if (engine::Engine* running = engine::Engine::Current())
        StoreNow(running->Settings(), kLastClosedTimeKey, running->GetClock());
}

void SessionManager::OnAppPauseResumeHandle(bool pause) {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return;
    if (pause) {
        StoreNow(running->Settings(), kPauseTimeKey, running->GetClock());
        StoreNow(running->Settings(), kLastClosedTimeKey, running->GetClock());
        return;
    }
    Invoke(std::string(kResumeCheckName), kResumeCheckDelay,
           [this] { CheckForNewSessionOnResume(); });
}

void SessionManager::CheckForNewSessionOnResume() {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return;
    engine::SettingsStore& settings = running->Settings();
    if (!settings.HasKey(kPauseTimeKey))
        return;
    const engine::Clock& clock = running->GetClock();
    const std::optional<std::int64_t> pausedAt =
        ReadStoredTime(settings, kPauseTimeKey, clock.LocalNow().utcOffsetMinutes);
    if (pausedAt) {
        const std::int64_t away = UtcTicks(clock.UtcNow()) - *pausedAt;
        // A clock set back while away gives a negative span: no absence at all.
        if (away >= 0) {
            const double seconds = static_cast<double>(away) / DateTime::kTicksPerSecond;
            if (TimeSpan(away) >= backgroundSessionTerminationTime)
                OnSessionChangedDetected(false, seconds);
            // After the new session was announced, so its listeners see the session first.
            if (TimeSpan(away) >= backgroundSessionForEpisodeTerminationTime)
                ReDirectToEpisodeClassic();
        }
    }
    settings.DeleteKey(kPauseTimeKey);
}

void SessionManager::OnSessionChangedDetected(bool isFreshSession, double backgroundDuration) {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return;
    engine::SettingsStore& settings = running->Settings();
    const engine::Clock& clock = running->GetClock();
    const std::int64_t nowTicks = UtcTicks(clock.UtcNow());
    const engine::LocalDateTime now = clock.LocalNow();
    const int count = settings.GetInt(kSessionCountKey, 0) + 1;

    // Each new session's count goes to the ad attempt counter.
    Port<AdvertsPort>().SessionStarted(count);

    TimeSpan lastLength{0};
    const std::optional<std::int64_t> closed =
        ReadStoredTime(settings, kLastClosedTimeKey, now.utcOffsetMinutes);
    const std::optional<std::int64_t> opened =
        ReadStoredTime(settings, kLastOpenedTimeKey, now.utcOffsetMinutes);
    if (closed && opened) {
        // A clock set back during the session leaves its length unknown.
        if (*closed >= *opened)
            lastLength = TimeSpan(*closed - *opened);
        // Only the day of the year is compared, so a close on the same day of another year
        // keeps that year's key.
        const engine::LocalDateTime closedDay =
            engine::BreakDown(WallFromUtcTicks(*closed), now.utcOffsetMinutes);
        if (closedDay.dayOfYear != now.dayOfYear)
            settings.DeleteKey(DayKey(closedDay.year, closedDay.dayOfYear));
    }

    settings.SetString(kLastOpenedTimeKey, StoredText(nowTicks));
    settings.SetInt(kSessionCountKey, count);

    const std::string dayKey = DayKey(now.year, now.dayOfYear);
    const int earlierToday = settings.GetInt(dayKey, 0);
    settings.SetInt(dayKey, earlierToday + 1);
    if (earlierToday == 0) {
        if (UserProfile* profile = UserProfile::Instance()) {
            profile->UpdateTotalPlayedDays(false);
        } else {
            // Without the profile the day would go uncounted for good: the day key now says
            // it was counted. Count it in the profile's own setting.
            settings.SetInt(ActivityCounters::kTotalPlayedDaysKey,
                            settings.GetInt(ActivityCounters::kTotalPlayedDaysKey, 0) + 1);
        }
    }

    const auto background = std::chrono::round<TimeSpan>(
        std::chrono::duration<double>(backgroundDuration > 0.0 ? backgroundDuration : 0.0));
    currentSessionInfo.emplace(count, earlierToday + 1, lastLength, isFreshSession, background);
    const SessionInfo announced = *currentSessionInfo;
    if (OnSessionChangedEvent.HasListeners())
        OnSessionChangedEvent.Raise(announced);

    if (!isFreshSession) {
        if (RemoteConfig* config = RemoteConfig::Existing())
            config->FetchDataAsync();
    }
    if (UserProfile* profile = UserProfile::Instance())
        profile->currentSessionCombopowerCount = 0;
}

void SessionManager::ReDirectToEpisodeClassic() {
    if (UserProfile* profile = UserProfile::Instance())
        profile->RedirectToClassicEpisode();
}

SessionInfo::TimeSpan SessionManager::GetCurrentSessionLength() const {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return TimeSpan{0};
    const engine::Clock& clock = running->GetClock();
    const std::optional<std::int64_t> opened =
        ReadStoredTime(running->Settings(), kLastOpenedTimeKey, clock.LocalNow().utcOffsetMinutes);
    if (!opened)
        return TimeSpan{0};
    const std::int64_t length = UtcTicks(clock.UtcNow()) - *opened;
    return TimeSpan(length > 0 ? length : 0);
}

DateTime SessionManager::GetCurrentTime() const {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return DateTime{};
    const engine::LocalDateTime now = running->GetClock().LocalNow();
    return DateTime::FromParts(now.year, now.month, now.day, now.hour, now.minute, now.second,
                               static_cast<std::int64_t>(now.millisecond) * 10'000,
                               DateTime::Kind::Local)
        .value_or(DateTime{});
}

}  // namespace spotdiff
