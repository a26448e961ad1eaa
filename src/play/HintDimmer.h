#pragma once

#include "engine/Routine.h"

namespace spotdiff {

struct LevelScreenObjects;
struct LevelState;

// The dimmer behind a shown hint: the full-screen image of the current layout (`bonusBlackBg`
// in portrait, `bonusBlackBg_L` in landscape). Its image's alpha carries the dimming; the
// image's group is set to full opacity when the dimmer comes in, because the level's start
// sequence dims through the group with its own opacity (and makes the image opaque again, so
// the half alpha this leaves at rest never compounds with it).
//
// - In: the dimmer shown at alpha 0, faded to kAlpha over kFade s, then kFade s of wait.
// - Out: faded to 0 over kFade s, kFade s of wait, then the alpha back at kAlpha and the
//   dimmer hidden.
//
// Run on the screen it dims: the routine reads the screen's objects and layout while it runs.
// Main loop only.
class HintDimmer {
  public:
    static constexpr float kAlpha = 0.5f;
    static constexpr double kFade = 0.3;

    static engine::Routine BlackBgFadeAnimation(const LevelScreenObjects& objects,
                                                const LevelState& level, bool isFade);
};

}  // namespace spotdiff
