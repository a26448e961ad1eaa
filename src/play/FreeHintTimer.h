#pragma once

namespace spotdiff {

struct LevelParts;

// The free-hint timer of the level screen: after the player has used the last hint, one more
// free hint comes every `free_hint_timer` seconds of play, `free_hint_count` at a time, until the
// player holds `maximum_free_hint_count`. The timer is off while `UserProfile::isHintDone` is
// set. Its end is an absolute time (`Gameplay::endHintTime`) that moves with every pause of the
// countdown (Countdown), and the seconds left travel to the next level in
// `UserProfile::remainingHintTime`.
//
// A free hint is always added to the balance through the balance operation and then announced
// on `HintNotices::OnHintStatusUpdate()`; the notice only refreshes whoever shows the balance, so a
// hint earned while no button listens is not lost.
//
// The hint button's fill shows the timer's progress: 0 while the timer is off.
//
// Main loop only.
class FreeHintTimer {
  public:
    // At the countdown's start: off when it already was, when less than a whole second is
    // left over from the last level, or when the player holds the maximum; otherwise it runs
    // for the seconds left over.
    static void Start(const LevelParts& screen);
    // At each tick: the seconds left (`hintTimeDifference`) and the button's fill.
    static void Refresh(const LevelParts& screen);
    // At each tick, after Refresh: when the timer is on and has run out, adds the free hints
    // and runs again while the player holds fewer than the maximum, else switches off.
    static void Award(const LevelParts& screen);
    // A hint was charged while the player held `heldBefore` hints: the last one starts a new
    // full wait; with others left the timer stops and the fill empties.
    static void OnHintCharged(const LevelParts& screen, int heldBefore);
};

}  // namespace spotdiff
