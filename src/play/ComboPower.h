#pragma once

#include "engine/Routine.h"

namespace spotdiff {

struct LevelParts;

// The combo power of the level screen: for a rewarded video (the first one free) it finds
// `power_combo_hint_count` differences one after the other (one in the speed mode, never more
// than are left) and then adds `power_combo_timer_othermode` seconds, unless the level is won by
// then (the speed mode's slots add their own time). In the night mode the four night overlays are
// hidden from the combo's start until its routine ends (after its time is added).
//
// Availability is decided when the countdown starts: with `power_combo_Available` 1, the classic
// unlock at `power_combo_cap_level` or beyond, fewer combos than `power_combo_per_session` in
// this play session and no duel, the button is checked 1 s later and then every 5 s
// ("CheckInternetConnectionContinus"): it shows while a video is available and hides when none
// is. The first time it shows (and until the combo tutorial has been closed once) it is free; it
// still needs an available video, although none is shown. Once used it stays hidden for the
// level.
//
// The first showing opens the combo tutorial "ComboPowerHelp" with the countdown paused; when that
// window cannot open, the button simply idles and the countdown goes on.
//
// Main loop only.
class ComboPower {
  public:
    static constexpr double kFirstCheck = 1.0;
    static constexpr double kCheckInterval = 5.0;
    static constexpr double kFindInterval = 0.6;
    static constexpr double kFreeComboDelay = 0.2;

    explicit ComboPower(const LevelParts& screen) : parts_(screen) {}

    // At the countdown's start.
    void DecideAvailability();
    // The repeating check.
    void CheckInternetConnectionContinus();
    // The button (input open, no tutorial in force): blocks input, plays the tap sound and calls
    // OnCombopowerButton after the button delay. OnCombopowerButton is also the combo tutorial's
    // button.
    void OnCombopowerButtonPressed();
    void OnCombopowerButton();
    // The free combo: as a completed combo video.
    void FreeComboGiven();
    // The combo routine ("DoGivenDifferenceDone").
    engine::Routine DoGivenDifferenceDone(int noOfDifference);

  private:
    const LevelParts& parts_;
};

}  // namespace spotdiff
