#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Quillmoor::Controllers {
class StackManager;
}

namespace spotdiff {

// Unwinding the window stack from a result, skip or download window, instead of the back
// rule: the windows taken off are removed without a closed notice (pre-placed windows are
// hidden, loaded ones destroyed), and the caller opens the next window itself.
//
// - ToLevelScreen: everything above the level screen "Gameplay" and the level screen itself;
//   the windows under it stay. A stack without a level screen keeps its "MainMenu" (the
//   unwinding stops at the first window whose name contains "Gameplay" or "MainMenu").
// - ToHomeWindow: everything down to the window named exactly "MainMenu", which stays.
//
// Both stop on an empty stack and when taking the top window off does not shorten the stack,
// so neither can loop on a stack that lacks the window it unwinds to.
//
// Main loop only.
class WindowUnwinding {
  public:
    using StackManager = Quillmoor::Controllers::StackManager;

    static void ToLevelScreen(StackManager& stack);
    // `previousScreen` is left at the last top window looked at.
    static void ToHomeWindow(StackManager& stack, engine::Ref<engine::GameObject>& previousScreen);

    // Takes `window` off the top of the stack without the back rule: no closed notice and no
    // input block; the window now on top takes taps again. A pre-placed window is hidden, a
    // loaded one destroyed (also when it was not on top, which leaves the stack as it is).
    static void TakeOff(StackManager& stack, engine::GameObject& window);

    // The duel exit of a result window: ToHomeWindow, then "MainMenu" is opened again (the
    // unwinding leaves it hidden under the windows it took off), the duel's rematch mark is
    // cleared and the duel layer opens its opponent search over the home window
    // (DuelPort::ClearRematch, DuelPort::FindOpponent).
    static void ToOpponentSearch(StackManager& stack,
                                 engine::Ref<engine::GameObject>& previousScreen);

    // Leaves the level by the back rule, as the result windows' back buttons do: the level
    // screen is marked as left for home (its own back rule then brings the chapter screen
    // back), then `closes` windows are closed from the top, the level screen last.
    static void LeaveLevelByBackRule(StackManager& stack, int closes);

  private:
    // Takes the top window off and hides or destroys it; false when the stack did not shrink.
    static bool RemoveTop(StackManager& stack);
};

}  // namespace spotdiff
