#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

struct LevelParts;

// The hint on display, the free-hint timer and the combo power.
struct HintState {
    // The difference the hint marker points at.
    std::string currentShowhintDifferenceName;

    // The combo power was used in this level (the level end then waits 2 s).
    bool isComboPowerApplied = false;

    // The free-hint timer's end, the seconds it had left at the last time-out, and its
    // seconds left; shifted with every pause of the countdown.
    float endHintTime = 0.0f;
    float pauseHintTime = 0.0f;
    float hintTimeDifference = 0.0f;

    // The hint on display.
    engine::Ref<engine::GameObject> hintAnimationObj;
    engine::Ref<engine::GameObject> hintIdleAnim;

    // The next combo is free (no video).
    bool isFreeAvailable = false;
};

// The use of one hint on the level screen: `Show` points the hint pointer at a difference the
// player has not found yet and `Charge` (the routine "DestroyHintAnimation") takes the hint and
// dims the pictures for a moment.
//
// - The countdown pauses at once and resumes 3 s later (3.5 s in the speed mode), whether a
//   target is found or not.
// - The target: in the speed mode the current slot's patch; otherwise the first patch of the
//   first picture (in the current layout), in child order up to `totalDifference`, that has no
//   found mark. A hint that finds no target changes nothing else: no charge, no change of the
//   free-hint timer, no pointer. The timer is changed only for a charged hint (see
//   FreeHintTimer::OnHintCharged), so an uncharged press never restarts or stops a wait.
// - The pointer is a copy of `hintAnimationTemplate` under the template's parent; it moves to
//   the target's world position in 0.5 s and stays until that difference is found (the find
//   routine removes it), the next hint replaces it, or the speed mode moves on. The charge is
//   made when the pointer starts, so a find made while the pointer moves leaves it charged
//   exactly once.
// - In the night mode the torch moves onto the target (its anchored position, on all four
//   anchors and the overlay's material), so the pointer shows a lit spot.
// - While a picture is zoomed `HintNotices::OnHintUseStatus()` is raised first, so the zoom resets
//   before the pointer moves.
//
// Main loop only.
class HintRoutine {
  public:
    static constexpr double kPointerMove = 0.5;
    static constexpr double kDimmed = 1.5;
    static constexpr double kUndim = 0.5;

    explicit HintRoutine(const LevelParts& screen) : parts_(screen) {}

    // Uses one hint (the hint button, the tutorial's hint step).
    void Show();
    // The patch a hint would point at now; null when there is none.
    engine::GameObject* Target() const;
    // Takes one hint, announces the balance, names the target as the one pointed at and dims the
    // pictures (not in the night mode; HintDimmer) for 1.5 s, then undims them; both dimmers
    // are hidden 0.5 s after the undimming starts.
    engine::Routine Charge(engine::GameObject* target);

  private:
    const LevelParts& parts_;
};

}  // namespace spotdiff
