#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace spotdiff {

struct LevelParts;

// The speed mode's slot clock and the closing of its slots.
//
// Slot states in `speedModeDataManageList`: 0 not yet played, 1 missed, 2 found. Closing the
// current slot (Close, the routine behind Gameplay::ManageSpeedModeTimer) marks it found or
// missed on the slot panel and picks what comes next:
// - in the first pass the next slot in order;
// - after a replayed slot, the next missed slot after it, without a rescue;
// - when no missed slot is left after it (or the last slot was closed): the level is won when
//   every slot is found, a speed duel ends the match, otherwise the game pauses on the
//   remaining-difference rescue "RescueRemainingABTestPopup" for the lowest missed slot (its
//   grant replays that slot, Gameplay::OnDifferenceAdded).
// A new slot gets its banner "SpeedTimerRoundPopup" with its 1-based number, then its full
// clock; the time left when a slot closed is banked in `speedmodeTimeValue` for the star bar.
// A time-out while a find is being closed is ignored outside duels: the find closes the slot.
//
// The duel layer sits above this folder; every message it carries goes through the duel port
// (DuelPort), and without an answer nothing is sent and no opponent is seen. Main loop only.
class SpeedModeTimer {
  public:
    static constexpr const char* kBanner = "SpeedTimerRoundPopup";
    static constexpr const char* kBannerNumber =
        "MiddleContainer/imgRoundCircle_sliced/round2_text";
    static constexpr const char* kRescue = "RescueRemainingABTestPopup";
    // The waits of a slot change: before the banner, the banner alone, its fade.
    static constexpr double kBeforeBanner = 0.5;
    static constexpr double kBannerShown = 1.5;
    static constexpr double kBannerFade = 0.5;

    // What follows the close of slot `current` (played after `previous`), with the states as
    // they are after the close.
    struct Next {
        enum class Kind { Slot, Won, MatchEnd, Rescue };
        Kind kind = Kind::Slot;
        // The slot played next: the new slot, or the missed slot the rescue would replay;
        // -1 for a win or a match end.
        int slot = -1;
        bool operator==(const Next&) const = default;
    };
    static Next ChooseNext(const std::vector<int>& states, int current, int previous, bool duel);

    // Closes the current slot: `correctAttempt` when it was found (`isOtherPlayer`: by the
    // opponent), `callflag` when closing for the opponent's time-out.
    static engine::Routine Close(const LevelParts& screen, bool correctAttempt, bool isOtherPlayer,
                                 bool callflag);

    // The countdown reached zero on the current slot.
    static void OnTimeOut(const LevelParts& screen);

    // The slot clock on the panel for `wholeSeconds` left: the white circle's fill is the
    // share of the slot's time left, the label the seconds.
    static void ShowSlotClock(const LevelParts& screen, int wholeSeconds);

    // A slot clock starts (the countdown's start in a speed duel): against a person, a clock
    // the opponent started earlier is shortened by the gap so both end together, then this
    // side's start is announced; against the computer, its timer restarts.
    static void OnSlotClockStart(const LevelParts& screen);
};

}  // namespace spotdiff
