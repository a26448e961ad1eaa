#pragma once

#include <string>
#include <vector>

#include "frame/windows/BackRule.h"

namespace spotdiff {

struct LevelParts;

}  // namespace spotdiff

namespace engine {
class GameObject;
}

namespace Quillmoor::Controllers {
class StackManager;
}

namespace spotdiff {

// The level screen's own cases of the back rule, installed as the rule's owner close at
// start-up (BackRule::ownerClose). The rule calls Close once the window's own veto has let
// it go:
// - "Gameplay" while the level runs (neither its home button nor its end): unless
//   `isBackButtonNotCallForHelp` is set, pauses the countdown, sets `isOrientationLock`, lays
//   the interface out for portrait (640 x 1136), forces portrait and opens "PausePopup". The
//   level screen stays open and on the stack; the rule still announces it closed.
// - "Gameplay" after its end or its home button: pops it; unless the game is a duel or its
//   next button was pressed, opens "Episodes"; clears `isNextButtonPressed`. The rule then
//   announces the closing and dismisses the level screen.
// - a name containing "LevelFail" or "LevelComplete" (the result windows): pops and destroys
//   the window; unless the level screen's home button was pressed, also closes every window
//   below down to and including "Gameplay" (when that is on the stack) and opens "Episodes".
//   The rule announces the result window, then each window taken down, top first.
// The level state is the window's own level controller, else the current level screen's.
class LevelScreenBack {
  public:
    // Answers whether `window` is one of the cases above (and then closed it).
    static bool Close(Quillmoor::Controllers::StackManager& stack, engine::GameObject& window,
                      Quillmoor::Controllers::BackRule::Closing& closing);
    // The pause of a running level as above (also the pause button's and leaving the app's):
    // pauses `level` when given, locks portrait at 640 x 1136 and opens "PausePopup".
    static void PauseLevel(Quillmoor::Controllers::StackManager& stack, const LevelParts* level);

  private:
    // Pops and dismisses the windows down to and including the level screen; names of what
    // was closed are appended to `closed`.
    static void UnwindToLevelScreen(Quillmoor::Controllers::StackManager& stack,
                                    std::vector<std::string>& closed);
};

}  // namespace spotdiff
