#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a 16-bit PCM WAV file holding `frames` frames of a square wave, `channels`
// channels at `rate` Hz: a small, valid recording for decoder and download tests.
inline std::string WavBytes(std::uint32_t frames = 64, std::uint16_t channels = 1,
                            std::uint32_t rate = 8000) {
    std::string out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    const std::uint32_t dataBytes = frames * channels * 2u;
    out += "RIFF";
    put32(36u + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(channels);
    put32(rate);
    put32(rate * channels * 2u);
    put16(static_cast<std::uint16_t>(channels * 2u));
    put16(16);
    out += "data";
    put32(dataBytes);
    for (std::uint32_t f = 0; f < frames; ++f) {
        for (std::uint16_t c = 0; c < channels; ++c)
            put16(static_cast<std::uint16_t>((f / 8) % 2 == 0 ? 8192 : -8192));
    }
    return out;
}
