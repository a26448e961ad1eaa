/*
 * Turns a button press into a delayed, named call on its owner. The short form of Press supplies
 * the standard delay and the long one does the work: refuse, block input, play the sound,
 * schedule.
 */
#include "frame/windows/ButtonPattern.h"

#include <utility>

#include "engine/Owner.h"
#include "frame/Constants.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

bool ButtonPattern::Press(engine::Owner& owner, std::string actionName,
                          std::function<void()> action, Options options) {
    return Press(owner, std::move(actionName), std::move(action), options,
                 Constants::MethodInvokeDelay());
}

bool ButtonPattern::Press(engine::Owner& owner, std::string actionName,
                          std::function<void()> action, Options options, float delaySeconds) {
    if (!owner.IsAlive() || !action || !InputController::canInput())
        return false;
    // Tested before the block and the sound, so a repeated press neither extends the block nor
    // sounds again.
    if (owner.IsInvoking(actionName))
        return false;
    if (options.blockSeconds > 0.0f)
        InputController::DisableInputForDelay(options.blockSeconds);
    if (options.sound != Sound::None) {
        if (UIAudioController* audio = UIAudioController::Instance()) {
            if (options.sound == Sound::Tap)
                audio->OnButtonTap();
            else
                audio->PlayButtonCloseSound();
        }
    }
    // The name given here is what IsInvoking looks for above, so two buttons sharing a name on one
    // owner would shut each other out.
    owner.Invoke(std::move(actionName), delaySeconds, std::move(action));
    return true;
}

}  // namespace spotdiff
