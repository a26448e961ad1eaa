#pragma once

#include "engine/PointerEvents.h"

namespace spotdiff {

struct LevelParts;

// A released pointer on the level screen: when the tap test counts it as a tap (TapTest), a
// miss starts the miss routine "DeactiveWrongAttemptObj" at the tapped point, and a patch starts
// the find routine "ManageCorrectAttemptObj" on every holder that has not found it yet (the
// first such holder counts the find); either clears the hand tutorial's idle count.
//
// Main loop only.
class LevelTaps {
  public:
    static void OnPointerUp(const LevelParts& s, const engine::PointerEvent& eventData);
};

}  // namespace spotdiff
