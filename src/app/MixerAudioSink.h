#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/AudioSink.h"
#include "engine/Notice.h"

namespace engine {
class Engine;
}  // namespace engine

namespace desktop {

// Plays what the audio sources ask for through SDL2_mixer.
//
// Sounds: a clip that carries samples plays them; any other clip is a sound file found by the
// clip's name under the sound roots, tried in order: the name as given when it ends in .wav or
// .ogg, else the name plus ".wav", then plus ".ogg". Names are relative paths inside a root
// ("ui/click"); absolute names and ".." are refused. Sounds are decoded once, on first use, and
// kept; a clip that cannot be found or decoded is reported once and stays silent.
//
// Voices: each source has one main voice (Play: music, loops, sounds it may stop) and any
// number of one-shots playing over it (PlayOneShot). Play restarts the main voice; a delay
// waits on the engine's unscaled frame time, so a delayed sound starts on the frame its delay
// ends. Stop, Pause and UnPause act on the main voice and the source's one-shots alike, as on
// the engine's sources; SetVolume changes the main voice (and a waiting one), not one-shots
// already sounding. Volume animations run engine-side and arrive here as volume changes.
//
// Volume: SDL_mixer cannot raise a channel above full volume, so volumes above 1 play at 1
// (a one-shot at 1.5 is as loud as at 1); negative ones count as 0.
//
// No audio device (no sound card, no sound server, SDL refusing the driver): the sink says so
// once and everything is silently ignored; the game runs the same.
//
// It becomes the audio sources' sink when constructed and leaves when destroyed. SDL_mixer's
// state is global: one sink at a time per process. Main loop only.
class MixerAudioSink : public engine::AudioSink {
  public:
    MixerAudioSink(engine::Engine& engine, std::vector<std::filesystem::path> soundRoots);
    ~MixerAudioSink() override;
    MixerAudioSink(const MixerAudioSink&) = delete;
    MixerAudioSink& operator=(const MixerAudioSink&) = delete;

    bool IsSilent() const { return !open_; }

    void Play(std::uint64_t source, const engine::AudioClip& clip, float volume, bool loop,
              double delay) override;
    void PlayOneShot(std::uint64_t source, const engine::AudioClip& clip, float volume) override;
    void Stop(std::uint64_t source) override;
    void Pause(std::uint64_t source) override;
    void UnPause(std::uint64_t source) override;
    void SetVolume(std::uint64_t source, float volume) override;

    // Counts down delayed starts; the engine's Update phase calls it with the unscaled frame
    // time.
    void Advance(double seconds);

    // Seconds of the clip's sound, loading it; 0 when it cannot play (or silent).
    double SoundLength(const engine::AudioClip& clip);
    // The file a clip name resolves to; empty when there is none or the name is refused.
    std::filesystem::path FindSoundFile(std::string_view name) const;

    // What is sounding, for diagnostics and tests.
    bool IsMainVoiceSounding(std::uint64_t source) const;  // playing or paused, not waiting
    bool IsMainVoiceWaiting(std::uint64_t source) const;   // in its delay
    bool IsMainVoicePaused(std::uint64_t source) const;
    // The mixer volume of the main voice, 0..MIX_MAX_VOLUME; -1 when it is not sounding.
    int MainVoiceVolume(std::uint64_t source) const;
    int SoundingOneShots(std::uint64_t source) const;
    int SoundingChannels() const;

  private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<Uint8> pcm;  // the chunk's bytes when converted from a clip's samples
        std::size_t sampleCount = 0;
        int sampleChannels = 0;
        int sampleFrequency = 0;
        ~Sound();
    };
    struct ChannelUse {
        std::uint64_t source = 0;
        bool main = false;
    };
    struct Voice {
        int channel = -1;
        bool paused = false;
        bool waiting = false;
        double delayLeft = 0.0;
        Sound* sound = nullptr;
        float volume = 1.0f;
        bool loop = false;
    };

    bool Open();
    Sound* Load(const engine::AudioClip& clip);
    bool Convert(const engine::AudioClip& clip, Sound& sound);
    void HaltChunk(Mix_Chunk* chunk);
    // A channel now given to the source, playing; -1 when all are taken.
    int StartChannel(Sound& sound, int loops, float volume, std::uint64_t source, bool main);
    void StartMain(std::uint64_t source, Voice& voice);
    bool Owns(int channel, std::uint64_t source, bool main) const;
    void StopMain(std::uint64_t source);
    void ReportOnce(const std::string& key, const std::string& message);

    std::vector<std::filesystem::path> roots_;
    bool open_ = false;
    bool initialisedAudio_ = false;
    int frequency_ = 0;
    Uint16 format_ = 0;
    int outputChannels_ = 0;
    std::map<std::string, std::unique_ptr<Sound>> sounds_;
    std::vector<ChannelUse> channels_;
    std::unordered_map<std::uint64_t, Voice> voices_;
    std::vector<std::string> reported_;
    engine::Subscription hook_;
};

}  // namespace desktop
