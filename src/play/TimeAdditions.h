#pragma once

#include <string>

#include "engine/Routine.h"

namespace spotdiff {

struct LevelParts;

// Every operation that moves the end of the level's countdown. Each sets a new `endTime`,
// restarts the clock face over the new duration and restarts "TimeShow".
//
// Granted time (`OnTimerAdded`, routine "TimerAddAnimation"): input is blocked for 2.5 s, the
// ten-second warning goes off, a copy of the banner `rewardContainer` shows "+n" ("txt30sec")
// and flies to the timer; 2 s later the new end is set. The amount is the first case that
// applies (remote settings):
//
// | case          | amount                                                  | new end from now  |
// |---------------|---------------------------------------------------------|-------------------|
// | retry         | LevelFailed_extra_timer (speed: ..._SpeedMode_...)       | modeTime + amount |
// | start boost   | boost_video_extra_timer                                 | modeTime + amount |
// | combo power   | power_combo_timer_othermode (speed: ..._rapidmode)      | left + amount     |
// | time rescue   | extraTime (night: nightmode_rescue_extra_timer)         | amount            |
//
// A speed-mode retry also makes every later slot longer by the speed amount. The free-hint
// timer resumes from the seconds it had left at the time-out.
//
// Main loop only.
class TimeAdditions {
  public:
    // Seconds before the new end is set, and the input block over the banner.
    static constexpr double kSetEndDelay = 2.0;
    static constexpr float kInputBlock = 2.5f;

    enum class Case { Retry, Boost, Combo, Rescue };

    // The case the flags name: retry before boost before combo before rescue.
    static Case CaseOf(bool isBoostTime, bool isRetryTimeAdd, bool isComboPowerTimeAdd);
    // The case's amount from the remote settings (0 without them) for the mode played.
    static float AmountOf(const LevelParts& screen, Case which);
    // A float amount in its shortest form ("30" for 30.0, "7.5").
    static std::string AmountText(float amount);

    // Starts "TimerAddAnimation" on the screen.
    static void Add(const LevelParts& screen, bool isBoostTime, bool isRetryTimeAdd,
                    bool isComboPowerTimeAdd);
    static engine::Routine TimerAddAnimation(const LevelParts& screen, bool isBoostTime,
                                             bool isRetryTimeAdd, bool isComboPowerTimeAdd);
    // After the attempt rescue with little time left: `seconds` join the time left at once.
    static void AddTimerOnLastAttempAndTimerLess(const LevelParts& screen, float seconds);
    // Speed mode: the current slot again with a full `modeTime`.
    static void OnDifferenceAdded(const LevelParts& screen);
    // Restarts the clock face over `seconds` and "TimeShow" (the end is set by the caller);
    // also the start of each new speed slot's clock.
    static void Restart(const LevelParts& screen, float seconds);

  private:
    static void ShowBanner(const LevelParts& screen, float amount);
};

}  // namespace spotdiff
