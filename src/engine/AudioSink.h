#pragma once

#include <cstdint>

namespace engine {

class AudioClip;

// Where audio sources send what they are asked to do; the desktop program implements it to
// play sounds, tests to record them. Sources are named by a number that stays unique for the
// thread's lifetime. Volumes are passed as the source holds them (0 while muted): values above
// 1 ask for amplification, which the sink may cap.
class AudioSink {
  public:
    virtual ~AudioSink() = default;

    virtual void Play(std::uint64_t source, const AudioClip& clip, float volume, bool loop,
                      double delay) = 0;
    virtual void PlayOneShot(std::uint64_t source, const AudioClip& clip, float volume) = 0;
    virtual void Stop(std::uint64_t source) = 0;
    virtual void Pause(std::uint64_t source) = 0;
    virtual void UnPause(std::uint64_t source) = 0;
    virtual void SetVolume(std::uint64_t source, float volume) = 0;
};

}  // namespace engine
