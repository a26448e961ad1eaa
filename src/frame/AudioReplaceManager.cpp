/*
 * Swaps a clip for the replacement held under the same name, handing back the clip it was given
 * whenever a lookup step finds nothing, so callers can play the result without checking for a
 * replacement.
 */
#include "frame/AudioReplaceManager.h"

#include "engine/AudioClip.h"
#include "engine/Object.h"

std::shared_ptr<engine::AudioClip> AudioReplaceManager::ReplacementOrOriginal(
    const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip)
        return clip;
    const AudioReplaceManager* replacer = Instance();
    if (replacer == nullptr)
        return clip;
    const auto held = replacer->dict_downloadedFiles.find(clip->Name());
    if (held == replacer->dict_downloadedFiles.end() || !held->second)
        return clip;
    return held->second;
}

void AudioReplaceManager::Awake() {
    if (!instance)
        instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}
