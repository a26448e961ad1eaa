// The sound playback helpers of ExtentionMenthods.
#include <iostream>
#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "frame/ExtentionMenthods.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/AudioReplaceManager.h"

using Quillmoor::Controllers::AudioManager;

namespace spotdiff {

namespace {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// The message names the public helper that was called, not the function that found the problem, so
// a warning leads back to the right overload.
void Ignored(const char* helper, const char* why) {
    engine::LogWarning("ExtentionMenthods")
        << "ExtentionMenthods::" << helper << " played nothing: " << why;
}

// The object's first audio source; null (reported) for a null or destroyed object or one
// without a source.
engine::AudioSource* SourceOn(engine::GameObject* obj, const char* helper) {
    // The null test must come first because the next one calls a method on the object. An object
    // being destroyed is refused before its components are looked up.
    if (obj == nullptr) {
        Ignored(helper, "null object");
        return nullptr;
    }
    if (obj->IsDestroying()) {
        Ignored(helper, "destroyed object");
        return nullptr;
    }
    engine::AudioSource* source = obj->GetComponent<engine::AudioSource>();
    if (source == nullptr)
        Ignored(helper, "the object has no audio source");
    return source;
}

// Null is passed on as a null object, so the overload above does all the reporting and the warning
// reads the same for both kinds of argument.
engine::AudioSource* SourceOn(engine::RectTransform* placed, const char* helper) {
    return SourceOn(placed != nullptr ? placed->gameObject() : nullptr, helper);
}

void OneShot(engine::AudioSource& source, const ClipPtr& clip) {
    // The engine reports a missing clip itself and plays nothing.
    source.PlayOneShot(AudioReplaceManager::ReplacementOrOriginal(clip));
}

// Sets the clip (the source's own when none is given, so a replacement for it applies too)
// and plays it. The source's clip is left as it was when there is nothing to play.
void SetAndPlay(engine::AudioSource& source, const ClipPtr& clip, double delay,
                const char* helper) {
    // With a clip given, the source's own clip plays no part. With none, the source's clip is
    // looked up under its name, and the replacement found, if there is one, is then set on the
    // source in its place.
    const ClipPtr& wanted = clip ? clip : source.Clip();
    if (!wanted) {
        Ignored(helper, "no clip given and none on the source");
        return;
    }
    source.SetClip(AudioReplaceManager::ReplacementOrOriginal(wanted));
    source.PlayDelayed(delay);
}

}  // namespace

// `force` skips only the sound-effects setting; a null source is still refused. UIAudioController
// passes its `fromplayer` argument here, so a one-shot on the music source can be heard with
// effects off.
void ExtentionMenthods::audio_playOneShot(engine::AudioSource* source, const ClipPtr& clip,
                                          bool force) {
    if (source == nullptr) {
        Ignored("audio_playOneShot", "null source");
        return;
    }
    if (!force && !AudioManager::isSoundEnabled())
        return;
    OneShot(*source, clip);
}

void ExtentionMenthods::audio_playOneShot(engine::RectTransform* placed, const ClipPtr& clip,
                                          bool /*flag*/) {
    // The source is looked up before the setting is read, so a null object or a missing source is
    // reported even while sound effects are off. The unnamed flag has no effect in this overload.
    engine::AudioSource* source = SourceOn(placed, "audio_playOneShot");
    if (source == nullptr || !AudioManager::isSoundEnabled())
        return;
    OneShot(*source, clip);
}

void ExtentionMenthods::audio_playOneShot(engine::GameObject* obj, const ClipPtr& clip) {
    engine::AudioSource* source = SourceOn(obj, "audio_playOneShot");
    if (source == nullptr || !AudioManager::isSoundEnabled())
        return;
    OneShot(*source, clip);
}

// No setting is read here, so the caller decides whether the sound may play: StartMusic, for one,
// tests the music setting before it calls. A null clip plays whatever clip the source already
// holds.
void ExtentionMenthods::audio_play(engine::AudioSource* source, const ClipPtr& clip) {
    if (source == nullptr) {
        Ignored("audio_play", "null source");
        return;
    }
    SetAndPlay(*source, clip, 0.0, "audio_play");
}

void ExtentionMenthods::audio_play(engine::RectTransform* placed, const ClipPtr& clip) {
    if (engine::AudioSource* source = SourceOn(placed, "audio_play"))
        SetAndPlay(*source, clip, 0.0, "audio_play");
}

void ExtentionMenthods::audio_play(engine::GameObject* obj, const ClipPtr& clip) {
    engine::AudioSource* source = SourceOn(obj, "audio_play");
    // This overload follows the music setting, where the one-shots follow the sound-effects
    // setting. A missing source has already been reported by SourceOn.
    if (source == nullptr || !AudioManager::isMusicEnabled())
        return;
    SetAndPlay(*source, clip, 0.0, "audio_play");
}

// Like audio_play on a source, this reads no setting; `delay` is handed to the source unchanged.
void ExtentionMenthods::audio_playDelayed(engine::AudioSource* source, const ClipPtr& clip,
                                          double delay) {
    if (source == nullptr) {
        Ignored("audio_playDelayed", "null source");
        return;
    }
    SetAndPlay(*source, clip, delay, "audio_playDelayed");
}

// A silent lookup: it makes the same checks as SourceOn but logs nothing, so a caller can use it
// to ask whether there is a source at all.
engine::AudioSource* ExtentionMenthods::audioSource(engine::RectTransform* placed) {
    engine::GameObject* obj = placed != nullptr ? placed->gameObject() : nullptr;
    if (obj == nullptr || obj->IsDestroying())
        return nullptr;
    return obj->GetComponent<engine::AudioSource>();
}

}  // namespace spotdiff
