#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

using WallTime = std::chrono::system_clock::time_point;

// A wall-clock reading broken down in the local time zone.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfYear = 1;  // 1..366
    int dayOfWeek = 4;  // 0 = Sunday
    int utcOffsetMinutes = 0;
};

// The one source of time. The engine advances it once per frame (BeginFrame) and across
// background gaps; nothing else in the game reads the system clock.
//
// - Game time (Time, DeltaTime) is scaled by TimeScale and capped per frame at
//   MaximumDeltaTime (a third of a second), so a stall never fires a burst of timed work.
//   It stands still in the background.
// - Real time (RealtimeSinceStartup) is neither scaled nor capped and advances across
//   background gaps.
// - Wall time (UtcNow, LocalNow) is calendar time; a background gap advances it too.
class Clock {
  public:
    virtual ~Clock() = default;

    double Time() const { return time_; }
    double DeltaTime() const { return deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double RealtimeSinceStartup() const { return realtime_; }
    std::int64_t FrameCount() const { return frameCount_; }

    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    double MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }

    virtual WallTime UtcNow() const = 0;
    virtual LocalDateTime LocalNow() const = 0;
    // Seconds since 1970-01-01 UTC.
    std::int64_t UnixSeconds() const;

    // Engine only: starts a frame whose real duration was `realDt` seconds.
    void BeginFrame(double realDt);
    // Engine only: the app spent `seconds` in the background; no frame ran.
    void AdvanceBackground(double seconds);

  protected:
    virtual void OnRealtimeAdvanced(double seconds) { (void)seconds; }

  private:
    double time_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double realtime_ = 0.0;
    double timeScale_ = 1.0;
    double maximumDeltaTime_ = 1.0 / 3.0;
    std::int64_t frameCount_ = 0;
};

// Clock for tests: the wall clock starts at a chosen instant and moves only with real time
// (frames and background gaps) or when set explicitly. Local time is UTC plus a fixed offset.
class ManualClock : public Clock {
  public:
    explicit ManualClock(WallTime startUtc = DefaultStart(), int utcOffsetMinutes = 0);

    WallTime UtcNow() const override { return utcNow_; }
    LocalDateTime LocalNow() const override;

    void SetUtcNow(WallTime now) { utcNow_ = now; }
    void SetUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }

    // 2026-01-01 00:00:00 UTC.
    static WallTime DefaultStart();

  protected:
    void OnRealtimeAdvanced(double seconds) override;

  private:
    WallTime utcNow_;
    int utcOffsetMinutes_;
};

// Clock for the program: wall time from the system, local time from the process time zone,
// frame durations measured on the monotonic clock.
class SystemClock : public Clock {
  public:
    SystemClock();

    WallTime UtcNow() const override { return std::chrono::system_clock::now(); }
    LocalDateTime LocalNow() const override;

    // Seconds of monotonic time since the previous call (or construction).
    double MeasureFrame();

  private:
    std::chrono::steady_clock::time_point last_;
};

// Breaks a UTC instant down with a fixed offset from UTC.
LocalDateTime BreakDown(WallTime utc, int utcOffsetMinutes);

}  // namespace engine
