#include "soundgen/WavFile.h"

#include <algorithm>
#include <cstdlib>

namespace engine::soundgen {

namespace {

void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFFu));
    out.push_back(static_cast<char>((v >> 8) & 0xFFu));
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

std::uint32_t GetU16(const std::string& in, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8);
}

std::uint32_t GetU32(const std::string& in, std::size_t at) {
    return GetU16(in, at) | (GetU16(in, at + 2) << 16);
}

std::optional<WavFile> Fail(std::string* error, const std::string& why) {
    if (error != nullptr)
        *error = why;
    return std::nullopt;
}

}  // namespace

double WavFile::Duration() const {
    if (channels <= 0 || sampleRate <= 0)
        return 0.0;
    return static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / sampleRate;
}

int WavFile::Peak() const {
    int peak = 0;
    for (const std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

std::string WavFile::Encode() const {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<std::uint32_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (const std::int16_t s : samples)
        PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::optional<WavFile> WavFile::Parse(const std::string& bytes, std::string* error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return Fail(error, "not a RIFF/WAVE file");
    WavFile wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = GetU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body)
            return Fail(error, "chunk \"" + id + "\" runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16)
                return Fail(error, "format chunk shorter than 16 bytes");
            const std::uint32_t format = GetU16(bytes, body);
            wav.channels = static_cast<int>(GetU16(bytes, body + 2));
            wav.sampleRate = static_cast<int>(GetU32(bytes, body + 4));
            const std::uint32_t blockAlign = GetU16(bytes, body + 12);
            const std::uint32_t bits = GetU16(bytes, body + 14);
            if (format != 1 || bits != 16)
                return Fail(error, "not 16-bit PCM (format " + std::to_string(format) + ", " +
                                       std::to_string(bits) + " bits)");
            if (wav.channels < 1 || wav.sampleRate < 1 ||
                blockAlign != static_cast<std::uint32_t>(wav.channels) * 2)
                return Fail(error, "inconsistent format chunk");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return Fail(error, "data chunk before the format chunk");
            if (size % (static_cast<std::uint32_t>(wav.channels) * 2) != 0)
                return Fail(error, "data chunk holds a partial frame");
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(GetU16(bytes, body + 2 * i));
            return wav;
        }
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace engine::soundgen
