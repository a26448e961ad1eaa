#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Quillmoor::Controllers {

class StackManager;

// The back rule, in one place: what the back key and a window closing itself from code do to
// the window stack. StackManager::OnBackButtonPressed and InputController's frame step forward
// here.
//
// The back key (OnBackKey, in a frame the key went down in), in this order:
// 1. acts only while the input gate is open (InputController::canInput) and the stack has a
//    top window;
// 2. "MainMenu" on top opens "QuitGamePopup", with no input block;
// 3. "GDPRPopup" on top: nothing at all;
// 4. any other top window runs the rule on the stack with false (StackManager::
//    OnBackButtonPressed), while the stack is active and no loading overlay is up.
//
// The rule (Run), in this order:
// 1. the gate: acts only with `ignoreInput`, or while input is open and no loading overlay is
//    up; otherwise only step 6 runs;
// 2. blocks input for 0.5 s;
// 3. a pre-placed full screen on top is closed as a full screen and never asked: "MainMenu" is
//    only hidden, any other is hidden and the window below it shown again by name;
// 4. a destroyed window left on top has its entry dropped;
// 5. the window's own veto: the BackHandler among its components that answers for exactly
//    its name; false leaves the window open. Then the close: "Episodes" (closed without the rule,
//    then "MainMenu" opened), else the level side's own close when it takes the window
//    (LevelScreenPort::CloseOwnedWindow), else the general close (closing effect, then hidden when
//    pre-placed, destroyed when loaded); the closed notices follow, then the tap rule for a
//    closing. The window's closed notice comes in every case, also when it stays open (the running
//    level screen) and after the one "Episodes" raised on its own closing;
// 6. the stack's CallBoost is cleared.
//
// A run never re-enters. Closes asked for while a run goes on (OnBackButtonPressed,
// DeSpawnUIScreen and DespawnLastScreenAndSpawningNewScreen, typically from a window's back
// method) are queued, and run one after another in the order asked once the run has ended,
// before the call that started the run returns; closes those ask for join the end of the
// queue.
//
// Main loop only.
class BackRule {
  public:
    // What a window's own close leaves to the rule's last steps.
    struct Closing {
        // After the notices the window is hidden when pre-placed, else destroyed.
        bool dismissAfter = false;
        // Windows the close took down with it, announced closed in this order after it.
        std::vector<std::string> alsoClosed;
    };
    // Every run of the rule blocks input this long, whatever it then does; a close that opens
    // another window (StackManager::DespawnLastScreenAndSpawningNewScreen) adds it to its own
    // delay.
    static constexpr float kBackBlock = 0.5f;

    // The back key's path, for a frame the key went down in.
    static void OnBackKey();
    // The window's veto: true when no handler answers for the window's exact name.
    static bool AllowsClose(engine::GameObject& window);

    // The rule on `stack`; queued instead while a run goes on.
    void Run(StackManager& stack, bool ignoreInput);
    // While a run goes on, queues `close` and answers true; otherwise answers false and the
    // caller closes at once.
    bool Defer(std::function<void()> close);

  private:
    void Chain(StackManager& stack, bool ignoreInput);
    static void CloseFullScreen(StackManager& stack, engine::GameObject& window);
    static void CloseByName(StackManager& stack, engine::GameObject& window);
    // Runs the queued closes, unless an outer call is already running them.
    void Drain();

    bool running_ = false;
    bool draining_ = false;
    std::deque<std::function<void()>> queued_;
};

}  // namespace Quillmoor::Controllers
