#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Result.h"

namespace platform {

// Why a recording was refused.
enum class AudioDecodeError {
    None,
    Empty,       // no bytes
    Unreadable,  // not a recording the decoder can open (text, a truncated header)
    Container,   // a recording, but neither WAV nor Ogg
    NoSamples,   // the header declares no channels, rate or frames
    TooLong,     // more samples than a clip may hold
    Truncated,   // the samples end before the header's count
};

// A clip with its samples (never null on success), or why there is none.
using DecodedClip = engine::Result<std::shared_ptr<engine::AudioClip>, AudioDecodeError>;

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
