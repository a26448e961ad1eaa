#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/AudioClip.h"

namespace platform {

// The outcome of decoding a recording: a clip with its samples, or why there is none.
struct DecodedClip {
    std::shared_ptr<engine::AudioClip> clip;
    // Empty on success.
    std::string error;

    bool Ok() const { return clip != nullptr; }
};

// Turns the bytes of a recording into a clip the audio sink can play from its samples, over
// libsndfile. Only WAV (RIFF, WAVE-extensible, RF64) and Ogg Vorbis/Opus recordings are
// accepted, judged by their content whatever the file was called; anything else, a damaged
// file, or one with no samples is refused with the reason. Never throws; any thread.
class AudioClipDecoder {
  public:
    AudioClipDecoder() = delete;

    // Interleaved samples a clip may hold (8 minutes of 48 kHz stereo), so a hostile header
    // cannot make the decoder reserve memory without bound.
    static constexpr std::size_t kMaxSamples = 48000u * 2u * 60u * 8u;

    // The clip carries `name`.
    static DecodedClip Decode(std::span<const std::uint8_t> bytes, std::string name);
};

}  // namespace platform
