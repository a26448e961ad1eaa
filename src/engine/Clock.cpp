/*
 * Advances game time and real time from measured frame durations, and converts UTC instants to
 * calendar fields. Each advance ends in a hook through which a clock can move its own wall time;
 * ManualClock does so, while SystemClock asks the system instead. Both build local time with
 * BreakDown, so they differ only in where the instant and the offset come from.
 */
#include "engine/Clock.h"

#include <ctime>

namespace engine {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Day 0 becomes 719468, giving era 4, doe 135080, yoe 369, doy 306 and mp 10, which comes out
    // as 1970-01-01.
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to round down; -1 lands
    // in era -1 with doe 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so January and February are 10 and 11 and need the extra year
    // added below.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DayOfYear(int y, int m, int d) {
    static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kCumulative[m - 1] + d + ((m > 2 && IsLeap(y)) ? 1 : 0);
}

}  // namespace

std::int64_t Clock::UnixSeconds() const {
    // The cast truncates toward zero, so half a second before 1970 reads as 0, not -1.
    return std::chrono::duration_cast<std::chrono::seconds>(UtcNow().time_since_epoch()).count();
}

void Clock::BeginFrame(double realDt) {
    if (realDt < 0.0)
        realDt = 0.0;
    // A 2-second stall at time scale 0.5 gives an unscaled delta of 1/3, moves game time by 1/6
    // and real time by the full 2.
    unscaledDeltaTime_ = realDt < maximumDeltaTime_ ? realDt : maximumDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    realtime_ += realDt;
    ++frameCount_;
    OnRealtimeAdvanced(realDt);
}

void Clock::AdvanceBackground(double seconds) {
    if (seconds <= 0.0)
        return;
    // The deltas and the frame count keep the values of the last frame.
    realtime_ += seconds;
    OnRealtimeAdvanced(seconds);
}

LocalDateTime BreakDown(WallTime utc, int utcOffsetMinutes) {
    using namespace std::chrono;
    const auto local = utc + minutes(utcOffsetMinutes);
    const auto ms = duration_cast<milliseconds>(local.time_since_epoch()).count();
    std::int64_t days = ms / 86'400'000;
    std::int64_t rem = ms % 86'400'000;
    // One millisecond before 1970 gives days 0 and rem -1; the correction makes that day -1 at
    // 23:59:59.999.
    if (rem < 0) {
        rem += 86'400'000;
        --days;
    }
    LocalDateTime out;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rem / 3'600'000);
    out.minute = static_cast<int>(rem / 60'000 % 60);
    out.second = static_cast<int>(rem / 1000 % 60);
    out.millisecond = static_cast<int>(rem % 1000);
    out.dayOfYear = DayOfYear(out.year, out.month, out.day);
    // The remainder lies in -6..6, so adding 11 keeps it positive: day 0 gives 4 and day -4 gives
    // 0, a Sunday.
    out.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    out.utcOffsetMinutes = utcOffsetMinutes;
    return out;
}

ManualClock::ManualClock(WallTime startUtc, int utcOffsetMinutes)
    : utcNow_(startUtc), utcOffsetMinutes_(utcOffsetMinutes) {}

WallTime ManualClock::DefaultStart() {
    return WallTime{std::chrono::seconds{1767225600}};  // 2026-01-01T00:00:00Z
}

LocalDateTime ManualClock::LocalNow() const {
    return BreakDown(utcNow_, utcOffsetMinutes_);
}

void ManualClock::OnRealtimeAdvanced(double seconds) {
    utcNow_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds));
}

SystemClock::SystemClock() : last_(std::chrono::steady_clock::now()) {}

LocalDateTime SystemClock::LocalNow() const {
    const WallTime now = UtcNow();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // Only the offset is taken from here; it is the one in force at this instant, daylight saving
    // included.
    localtime_r(&t, &tm);
    return BreakDown(now, static_cast<int>(tm.tm_gmtoff / 60));
}

double SystemClock::MeasureFrame() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    // Storing the same reading leaves no gap between consecutive measurements.
    last_ = now;
    return seconds;
}

}  // namespace engine
