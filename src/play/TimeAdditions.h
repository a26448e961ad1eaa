#pragma once

namespace spotdiff {

class Gameplay;

// Time granted to the level's countdown. A retry or a start boost adds its amount to the full
// mode time: the countdown ends `modeTime` + amount from now, the clock face and the display
// restart over that and the countdown resumes. The banner that flies the amount to the clock
// and the combo and rescue grants come with the added-time work; until then those grants only
// resume the countdown.
class TimeAdditions {
  public:
    // Retry: `LevelFailed_extra_timer` (`LevelFailed_SpeedMode_extra_timer` in the speed
    // mode); boost: `boost_video_extra_timer`.
    static void Add(Gameplay& screen, bool isBoostTime, bool isRetryTimeAdd,
                    bool isComboPowerTimeAdd);
};

}  // namespace spotdiff
