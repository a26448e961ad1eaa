#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

class Episodes;

// The level buttons of a chapter's grid and what their taps do.
//
// One button per index entry of the chapter, in level order, cloned from the grid's first
// child and named by its level number, drawn in the look of the list (LevelButtonLook): the
// classic look (with the skip offer on the newest level), the open-levels look, or the
// fun-mode look with one button per mode.
//
// A classic button takes taps up to the newest level (every one in the open-levels variant)
// and presses through the button pattern (ButtonPattern::Press, action "buttonTap"): the level
// is chosen, with its mode from its name, and the screen hands over to the level screen. A
// fun-mode mode button acts at once through the input gate (1 s block, tap sound): the mode and
// the level are chosen, then the hand-over.
//
// The hand-over waits the button delay, closes input for Episodes::kLeaveBlock, fades the
// screen out over Episodes::kFadeSeconds, takes it off the stack, opens "Gameplay" and hides
// the faded screen Episodes::kHideAfterLeave later.
//
// Main loop only.
class EpisodeLevelButtons {
  public:
    // Makes the buttons of chapter `chapter` in its grid; nothing for a chapter whose grid does
    // not exist or has no template.
    static void Generate(Episodes& screen, int chapter);
    // The three looks: the classic one (with the skip offer on the newest level), the
    // open-levels one, and the fun-mode one, whose mode buttons are bound on an open level.
    static void DrawClassic(Episodes& screen, engine::GameObject& button);
    static void DrawOpenLevels(engine::GameObject& button);
    static void DrawFunMode(Episodes& screen, engine::GameObject& button);

    // Binds a level button's tap to `press` and opens or closes its tap and image.
    using Press = void (*)(Episodes& screen, engine::Ref<engine::GameObject> button);
    static void BindTap(Episodes& screen, engine::GameObject& button, bool enabled, Press press);
    // A classic button's press, through the button pattern.
    static void OnPressed(Episodes& screen, engine::Ref<engine::GameObject> button);
    // The press's action: chooses the button's level and hands over.
    static engine::Routine ChooseAndLeave(Episodes& screen, engine::Ref<engine::GameObject> button);
    // A fun-mode button of mode `mode` was tapped.
    static void OnFunModeTap(Episodes& screen, engine::Ref<engine::GameObject> button, int mode);
    // The hand-over to the level screen.
    static engine::Routine LeaveForLevelScreen(Episodes& screen);
};

}  // namespace spotdiff
