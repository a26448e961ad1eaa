/*
 * Turns cues named by an animation into sound calls: FindHandler maps a name to a closure, and the
 * method behind it looks up its player or source only when the cue fires.
 */
#include "frame/audio/animatorSounds.h"

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "frame/OpponentSearchPort.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"

namespace spotdiff {

void animatorSounds::onFind_opponent_Ding() {
    if (UIAudioController* player = UIAudioController::Instance())
        player->OnPlayAudioOneShot(find_opponent_Ding);
}

void animatorSounds::onStopThisAudioSource() {
    if (engine::AudioSource* source = Port<OpponentSearchPort>().SearchSound())
        source->Stop();
}

std::function<void()> animatorSounds::FindHandler(std::string_view name) {
    if (name == "onFind_opponent_Ding")
        return [this] { onFind_opponent_Ding(); };
    if (name == "onStopThisAudioSource")
        return [this] { onStopThisAudioSource(); };
    // An unknown name yields an empty function, so test the result before calling it.
    return {};
}

}  // namespace spotdiff
