/*
 * Converts recordings between interleaved 16-bit samples and the bytes of a WAV file. Encode lets
 * libsndfile write through callbacks into a MemoryFile, so nothing touches the disk, while Parse
 * walks the RIFF chunks by itself and accepts 16-bit PCM. Both give a reason through an optional
 * error pointer; failure shows as an empty string from Encode and an empty optional from Parse.
 */
#include "soundgen/WavFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sndfile.h>

namespace tools::soundgen {

namespace {

// Reads a little-endian value; the caller makes sure both bytes exist. Going through unsigned char
// keeps bytes above 127 from being sign-extended.
std::uint32_t GetU16(const std::string& in, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8);
}

// Low half first: the bytes 44 AC 00 00 in hexadecimal give 44100.
std::uint32_t GetU32(const std::string& in, std::size_t at) {
    return GetU16(in, at) | (GetU16(in, at + 2) << 16);
}

// The growing byte buffer libsndfile writes a recording into, through its virtual I/O.
struct MemoryFile {
    std::string bytes;
    // Position of the next read or write. Seek may place it beyond the end of `bytes`.
    sf_count_t at = 0;

    static MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }
    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        MemoryFile& file = Of(user);
        const sf_count_t base = whence == SEEK_CUR   ? file.at
                                : whence == SEEK_END ? Length(user)
                                                     : 0;
        // A target before the start is refused and the position stays where it was.
        if (base + offset < 0)
            return -1;
        file.at = base + offset;
        return file.at;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        MemoryFile& file = Of(user);
        // Clamped to 0 because the position may lie past the end.
        const sf_count_t left = std::max<sf_count_t>(0, Length(user) - file.at);
        const sf_count_t n = std::min(count, left);
        if (n > 0)
            std::memcpy(out, file.bytes.data() + file.at, static_cast<std::size_t>(n));
        file.at += n;
        return n;
    }
    static sf_count_t Write(const void* in, sf_count_t count, void* user) {
        MemoryFile& file = Of(user);
        const auto end = static_cast<std::size_t>(file.at + count);
        // Grows the buffer when the write passes its end and otherwise overwrites in place, which
        // lets the library go back and fill in header sizes. A gap left by a seek is filled with
        // zeros.
        if (end > file.bytes.size())
            file.bytes.resize(end);
        std::memcpy(file.bytes.data() + file.at, in, static_cast<std::size_t>(count));
        file.at += count;
        return count;
    }
    static sf_count_t Tell(void* user) { return Of(user).at; }
};

// Stores the reason when the caller wants one and returns the empty string that marks failure.
std::string EncodeFailed(std::string* error, const std::string& why) {
    if (error != nullptr)
        *error = why;
    return {};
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
    // Whole frames over the rate: 88200 stereo samples at 44100 Hz last one second.
    return static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / sampleRate;
}

int WavFile::Peak() const {
    int peak = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (const std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

std::string WavFile::Encode(std::string* error) const {
    MemoryFile file;
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                     &MemoryFile::Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // The division rounds down, so multiplying back exposes a partial frame: 5 samples in 2
    // channels give 2 frames, which account for just 4.
    const auto frames = static_cast<sf_count_t>(channels > 0 ? samples.size() / channels : 0);
    if (channels < 1 || sampleRate < 1 ||
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) != samples.size())
        return EncodeFailed(error, "not a whole number of frames at a positive rate");
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sound == nullptr)
        return EncodeFailed(error, sf_strerror(nullptr));
    const sf_count_t written = sf_writef_short(sound, samples.data(), frames);
    // The message is fetched before the close, after which the handle is no longer valid.
    const std::string problem = written == frames ? "" : sf_strerror(sound);
    // Closing completes the header, so the bytes are taken after it.
    sf_close(sound);
    if (!problem.empty())
        return EncodeFailed(error, problem);
    return std::move(file.bytes);
}

// Steps from chunk to chunk until it meets the sample data, passing over unknown ones. The format
// chunk must come first, because its channel count is needed to check the data.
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
        // The loop condition keeps `body` within the file, so this subtraction cannot wrap around,
        // and the reads below stay inside the chunk.
        if (size > bytes.size() - body)
            return Fail(error, "chunk \"" + id + "\" runs past the end of the file");
        if (id == "fmt ") {
            // The fields read below reach up to byte 15 of the chunk.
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
            // A frame takes two bytes per channel, so stereo must state a block size of 4.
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
            // The first data chunk ends the search, and whatever follows it is ignored.
            return wav;
        }
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace tools::soundgen
