#pragma once

#include "engine/Notice.h"
#include "frame/FrameState.h"

namespace Quillmoor::Controllers {

// The player's three sound switches (sound effects, music, vibration), kept in the stored
// settings and announced on every change.
//
// Stored form: integers under "isSoundEnabled", "isMusicEnabled" and "isVibrateEnabled",
// inverted: 0 means on. A missing key (or one stored under another type) reads as its default:
// sound and music on (0), vibration off (1). Any stored value other than 0 reads as off, and
// the next setter writes the switch back as 0 or 1.
//
// Until initAudioStatus runs, the switches hold their initial values (sound on, music on,
// vibration off), and that is what anyone asking sees.
//
// Settings go to the store of the engine current at each call; with no engine running the
// switch still changes and is announced, nothing is stored, and the reads use the defaults.
//
// Nothing vibrates the device: the vibration switch is stored and announced only.
//
// Run state (the session's frame block). Main loop only; notices are raised synchronously, in
// subscription order, after the switch has its new value and that value is stored.
class AudioManager {
  public:
    AudioManager() = delete;

    // Raised with the new value of each switch by its setter (and by StopSoundWhenPlayVideo
    // for sound and music).
    static inline engine::Notice<bool> OnSoundStatusChangedEvent;
    static inline engine::Notice<bool> OnMusicStatusChangedEvent;
    static inline engine::Notice<bool> OnVibrateStatusChangedEvent;

    // The switches themselves; on = true.
    static bool& SoundStatus() { return spotdiff::FrameState::Current().sound.SoundStatus; }
    static bool& MusicStatus() { return spotdiff::FrameState::Current().sound.MusicStatus; }
    static bool& VibrateStatus() { return spotdiff::FrameState::Current().sound.VibrateStatus; }
    // Whether the device can vibrate; nothing reads it.
    static bool& isVibrateSupported() {
        return spotdiff::FrameState::Current().sound.isVibrateSupported;
    }

    static bool isSoundEnabled() { return SoundStatus(); }
    static bool isMusicEnabled() { return MusicStatus(); }
    static bool isVibrateEnabled() { return VibrateStatus(); }

    // Loads the three switches from the stored settings through their setters, so each is
    // written back (the defaults too, on a first launch) and announced: sound, music,
    // vibration, in that order.
    static void initAudioStatus();

    // Sets the switch, stores it inverted under its key and raises its notice.
    static void SetSoundStatus(bool Status);
    static void SetMusicStatus(bool Status);
    static void SetVibrateStatus(bool Status);

    // The setter with the opposite of the current value.
    static void ToggleSoundStatus();
    static void ToggleMusicStatus();
    static void ToggleVibrateStatus();

    // Mutes the game around a video of its own, for this run only: with false, music and
    // sound effects go off; with true, both take the stored values again (missing keys count
    // as on). Nothing is stored either way, so the player's choice survives the video; a later
    // setter or toggle stores its own value as usual. Raises the music notice, then the sound
    // notice, each with the switch's new value.
    static void StopSoundWhenPlayVideo(bool isPlaySound);
};

}  // namespace Quillmoor::Controllers
