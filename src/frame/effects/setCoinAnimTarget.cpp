/*
 * Each enabling requests the sound and then moves the object, and neither step depends on the
 * other succeeding.
 */
#include "frame/effects/setCoinAnimTarget.h"

#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "frame/audio/UIAudioController.h"

namespace spotdiff {

void setCoinAnimTarget::OnEnable() {
    if (coinSound) {
        if (UIAudioController* player = UIAudioController::Instance())
            player->OnPlayAudioOneShot(coinSound, kSoundDelay);
    }
    // An unset AnimTarget leaves the target from an earlier showing in force.
    if (AnimTarget)
        target = AnimTarget;
    if (engine::GameObject* destination = target.Get())
        rect().SetPosition(destination->rect().Position());
}

}  // namespace spotdiff
