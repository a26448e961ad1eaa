/*
 * Answers the intro animation's events by name: FindHandler turns a name into a call, which hands
 * its clip to UIAudioController, or does nothing while no such player exists.
 */
#include "frame/audio/PlayerStartanimatorSounds.h"

#include "engine/AudioClip.h"
#include "frame/audio/UIAudioController.h"

namespace spotdiff {

void PlayerStartanimatorSounds::onPlayer_Stand() {
    if (UIAudioController* player = UIAudioController::Instance())
        player->OnPlayAudioOneShot(Player_Stand);
}

void PlayerStartanimatorSounds::onVS() {
    if (UIAudioController* player = UIAudioController::Instance())
        player->OnPlayAudioOneShot(VS);
}

// An unknown name gives an empty function, which must be tested before it is called. The returned
// functions hold `this`, so they must not outlive the object.
std::function<void()> PlayerStartanimatorSounds::FindHandler(std::string_view name) {
    if (name == "onPlayer_Stand")
        return [this] { onPlayer_Stand(); };
    if (name == "onVS")
        return [this] { onVS(); };
    return {};
}

}  // namespace spotdiff
