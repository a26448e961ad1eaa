#pragma once

#include <functional>
#include <string>

namespace engine {
class Owner;
}

namespace spotdiff {

// The way every button of the game acts: a press handler that checks the input gate, closes it
// for a short time, plays the tap or close sound and runs the button's action by name a moment
// later (Constants::MethodInvokeDelay), so the sound and the press bounce are seen before the
// action moves windows around.
//
// The action is a delayed call of the owner under the action's name: it runs even while the
// owner is hidden, and is dropped when the owner is destroyed first. A press whose action is
// still pending on the same owner is ignored, so a button without an input block cannot queue
// its action twice.
//
// Main loop only.
class ButtonPattern {
  public:
    enum class Sound { Tap, Close, None };

    struct Options {
        // Seconds the input gate stays closed after the press; zero or less closes nothing.
        float blockSeconds;
        Sound sound;
    };

    // The pattern's usual form: a 0.5 s block and the tap sound.
    static constexpr float kDefaultBlockSeconds = 0.5f;
    static constexpr Options kTap{kDefaultBlockSeconds, Sound::Tap};
    static constexpr Options kClose{kDefaultBlockSeconds, Sound::Close};

    // Runs the pattern for one press; true when the press was taken (the action is pending),
    // false when the gate was closed, the action was already pending, or the owner is gone.
    static bool Press(engine::Owner& owner, std::string actionName, std::function<void()> action,
                      Options options = kTap);
    // The same with the action `delaySeconds` after the press instead of the standard delay.
    static bool Press(engine::Owner& owner, std::string actionName, std::function<void()> action,
                      Options options, float delaySeconds);
};

}  // namespace spotdiff
