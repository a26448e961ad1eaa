#pragma once

#include <string>

#include "engine/Routine.h"

namespace spotdiff {

class Gameplay;

// The level's countdown as far as the level start needs it: resuming after a pause and the
// display routine "TimeShow" that writes the time left into `timerText` as "mm:ss". The clock
// face, the ten-second warning, the time-out and the pause window's own handling come with the
// countdown's own work; until then a resume only lifts the pause and the display counts down to
// "00:00" and stops.
class Countdown {
  public:
    // Lifts the pause after `delay` seconds (at once when 0 or less): clears
    // `isPauseTimeCalled` and tells the game that the countdown runs. `forced` resumes even
    // when the level has ended.
    static void Resume(Gameplay& screen, float delay, bool forced);
    // Once per frame while the countdown has started and is not paused: "mm:ss" of the real
    // seconds left to `endTime`, rounded up; ends at "00:00".
    static engine::Routine TimeShow(Gameplay& screen);
    // "mm:ss" of `seconds` rounded up; negative counts as 0.
    static std::string Format(double seconds);
};

}  // namespace spotdiff
