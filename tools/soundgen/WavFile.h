#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools::soundgen {

// A 16-bit PCM WAV recording: interleaved samples with their channel count and rate.
struct WavFile {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;

    // Seconds of sound (frames over the rate).
    double Duration() const;
    // The largest absolute sample value.
    int Peak() const;

    // The file's bytes as libsndfile writes a 16-bit PCM WAV: the canonical 44-byte RIFF header
    // ("fmt " chunk of 16 bytes, then "data") and the little-endian samples. Empty, with the
    // reason in `error` (when given), when the recording cannot be written (no channels, no
    // rate, a partial frame).
    std::string Encode(std::string* error = nullptr) const;
    // Reads a 16-bit PCM recording; chunks other than "fmt " and "data" are skipped. It checks
    // the bytes on its own rather than through libsndfile, which tolerates truncated and
    // partial-frame files, so the tests hold the writer to the format. Nothing,
    // with the reason in `error` (when given), for anything else: a short or truncated file,
    // a missing chunk, another sample format.
    static std::optional<WavFile> Parse(const std::string& bytes, std::string* error = nullptr);
};

}  // namespace tools::soundgen
