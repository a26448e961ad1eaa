#pragma once

#include <string>

#include "engine/Routine.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelParts;

// The countdown's state: the level's time, its absolute end and its pauses.
struct CountdownState {
    // The countdown is paused.
    bool isPauseTimeCalled = false;

    // The level's time in seconds, set by the start routine.
    float modeTime = 0.0f;

    // Real time since start-up at which the countdown ends; set when it starts.
    float endTime = 0.0f;

    // The time rescue's grant in seconds; set at the start.
    float extraTime = 0.0f;
    bool isTimeStarted = false;

    // Seconds left below which the extra-time offer shows.
    int watchVideoTime = 11;

    // Seconds left on the countdown at its last tick.
    float timeDifference = 0.0f;

    // Real time of the last pause and resume of the countdown.
    float pauseTime = 0.0f;
    float resumeTime = 0.0f;
};

// The level's countdown: the routine "TimeShow" that ticks once a second on the real-time
// clock, shows the time left as "MM:SS", plays the cues of the last seconds and decides what a
// time-out does; the pause and resume of the countdown; leaving the app and the pause button.
//
// A tick runs when it starts and then in the middle of each lower whole second left (a wait
// of 0.5 to 1.5 s), never a plain 1 s after the last one: ticks that each come a frame late
// would drift until a second is skipped.
//
// Time is an absolute end (`Gameplay::endTime`, real seconds since start-up): a pause remembers
// its moment (`pauseTime`) and a resume moves the end by the paused span, so a pause of any
// length never changes the time left and no second is skipped or shown twice. "TimeShow" is
// stopped and restarted by name for every time change. Classic level 1 has no countdown, and a
// duel's countdown never pauses.
//
// Time-out: the regular, night and bonus modes open the time rescue "RescueTimeABTestPopup"
// while differences are left and no third miss is under way; the robot mode and duels end the
// level by score (SpawnLevelFailedOrComplete); the speed mode ends the current slot
// (ManageSpeedModeTimer).
//
// Main loop only.
class Countdown {
  public:
    // What a time-out does: opens the time rescue, ends the level by score, or closes the
    // current speed slot.
    enum class TimeOut { OpenRescue, EndByScore, CloseSlot };
    // What the countdown does in one mode, so its routine asks the mode's row instead of
    // testing mode flags.
    struct ModeRules {
        // The cues of the last seconds: the extra-time offer, the clock's pulse, the tick and
        // its colour, the timer tutorial.
        bool cues = false;
        // The speed slot's own clock follows every tick.
        bool slotClock = false;
        // The speed duel's slot clock starts with the countdown.
        bool slotClockStart = false;
        // At the time-out: the clock face, its sound and the offers go off.
        bool endFace = false;
        // At the time-out: the night torch's round pauses.
        bool pauseTorch = false;
        TimeOut timeOut = TimeOut::OpenRescue;
    };
    // The row of `mode`, in a duel when `duel`: speed closes its slot (a duel's slot clock
    // starts with the countdown); the robot mode and every duel end by score and have no cues;
    // the regular, night and bonus modes play the cues and open the time rescue; only the
    // speed and robot modes keep their clock face at the end; the night torch pauses.
    static ModeRules RulesOf(GameModes mode, bool duel);

    // The routine "TimeShow"; start it by name on the level screen.
    static engine::Routine TimeShow(const LevelParts& screen);
    // "MM:SS" of the whole minutes and seconds in `seconds`, each 0 when below 1:
    // 59.5 gives "00:59", 60.2 gives "01:00", a negative value "00:00".
    static std::string Format(double seconds);

    // Pauses the countdown once (a second pause while paused does nothing): stops "TimeShow"
    // outside duels, keeps the free-hint seconds left, and outside duels and ended levels
    // remembers the moment and pauses the clock face.
    static void Pause(const LevelParts& screen);
    // Resumes after `delay` seconds (at once when 0 or less), only while paused, before the
    // level's end, after the countdown started, and only when the level screen is the top
    // window or `forced`: the end and the free-hint end move by the paused span (a forced
    // resume sets the free-hint end from the seconds kept at the pause), "TimeShow" restarts
    // and the clock face runs again 0.2 s later.
    static void Resume(const LevelParts& screen, float delay, bool forced);

    // The app pause/resume notice while the level screen plays a level: ignored during an
    // interstitial, in duels and while another window covers the level screen; a pause opens
    // the pause window (CallGamePauseScreen), a resume resumes 2 s later after the extra-time
    // video was chosen and is otherwise left to the pause window.
    static void OnAppPauseResume(const LevelParts& screen, bool isPaused);
    // Leaving the app: during a tutorial step, after the level's end or while a rewarded
    // video plays only pauses; otherwise pauses and opens "PausePopup" upright.
    static void CallGamePauseScreen(const LevelParts& screen);
    // The pause button: only while input is open and no tutorial step is in force; blocks
    // input for 0.5 s, plays the tap sound and opens the pause window after the button delay.
    static void OnPauseButtonPressed(const LevelParts& screen);
    static void OnPauseButton(const LevelParts& screen);
};

}  // namespace spotdiff
