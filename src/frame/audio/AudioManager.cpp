/*
 * Keeps three on/off switches in step between the session state, the settings store and their
 * listeners. Each setter changes the live switch, writes it through WriteStored and then raises
 * its notice. Loading and toggling go through the setters, while StopSoundWhenPlayVideo bypasses
 * them and so leaves the stored choice alone.
 */
#include "frame/audio/AudioManager.h"

#include <iostream>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace Quillmoor::Controllers {

namespace {

constexpr std::string_view kSoundKey = "isSoundEnabled";
constexpr std::string_view kMusicKey = "isMusicEnabled";
constexpr std::string_view kVibrateKey = "isVibrateEnabled";

// Stored values: 0 on, 1 off.
constexpr int kStoredOn = 0;
constexpr int kStoredOff = 1;

engine::SettingsStore* Store() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

// The stored switch, or `absentIsOn` when the key is missing or there is no store.
bool ReadStored(std::string_view key, bool absentIsOn) {
    // The default takes the same inverted form as a stored value, so one comparison serves both:
    // absentIsOn false gives 1, which reads as off.
    const int fallback = absentIsOn ? kStoredOn : kStoredOff;
    engine::SettingsStore* store = Store();
    return (store != nullptr ? store->GetInt(key, fallback) : fallback) == kStoredOn;
}

void WriteStored(std::string_view key, bool on) {
    engine::SettingsStore* store = Store();
    if (store == nullptr) {
        engine::LogWarning("AudioManager")
            << "AudioManager kept \"" << key << "\" in memory only: no engine is running";
        return;
    }
    store->SetInt(key, on ? kStoredOn : kStoredOff);
}

}  // namespace

void AudioManager::initAudioStatus() {
    SetSoundStatus(ReadStored(kSoundKey, true));
    SetMusicStatus(ReadStored(kMusicKey, true));
    SetVibrateStatus(ReadStored(kVibrateKey, false));
}

void AudioManager::SetSoundStatus(bool Status) {
    SoundStatus() = Status;
    WriteStored(kSoundKey, Status);
    OnSoundStatusChangedEvent.Raise(Status);
}

void AudioManager::SetMusicStatus(bool Status) {
    MusicStatus() = Status;
    WriteStored(kMusicKey, Status);
    OnMusicStatusChangedEvent.Raise(Status);
}

void AudioManager::SetVibrateStatus(bool Status) {
    VibrateStatus() = Status;
    WriteStored(kVibrateKey, Status);
    OnVibrateStatusChangedEvent.Raise(Status);
}

// Flips the live switch, not the stored one: during a muted video the live value is false, so a
// toggle turns sound on and stores 0.
void AudioManager::ToggleSoundStatus() {
    SetSoundStatus(!SoundStatus());
}

void AudioManager::ToggleMusicStatus() {
    SetMusicStatus(!MusicStatus());
}

void AudioManager::ToggleVibrateStatus() {
    SetVibrateStatus(!VibrateStatus());
}

void AudioManager::StopSoundWhenPlayVideo(bool isPlaySound) {
    // Both switches change before either notice goes out, so a music listener that asks about
    // sound already sees its new value.
    if (isPlaySound) {
        MusicStatus() = ReadStored(kMusicKey, true);
        SoundStatus() = ReadStored(kSoundKey, true);
    } else {
        MusicStatus() = false;
        SoundStatus() = false;
    }
    // A listener may change a switch in turn; each notice carries the value this call set.
    const bool music = MusicStatus();
    const bool sound = SoundStatus();
    OnMusicStatusChangedEvent.Raise(music);
    OnSoundStatusChangedEvent.Raise(sound);
}

}  // namespace Quillmoor::Controllers
