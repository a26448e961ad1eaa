/*
 * Decodes a whole recording held in memory into one clip of interleaved float samples. libsndfile
 * pulls the bytes through the callbacks here, which share one MemoryFile and its read position.
 * Decode opens the recording, checks what the header declares, and only then allocates and reads,
 * so a refusal at the header costs no sample memory.
 */
#include "platform/AudioClipDecoder.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Read-only memory behind libsndfile's virtual file calls.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// An unrecognised whence counts from the start. The end itself is a valid target: with 100 bytes,
// SEEK_END and -10 gives 90, SEEK_END and 0 gives 100, and 101 is refused with the position
// unchanged.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    file->position = target;
    return target;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t available = size - file->position;
    // A read past the end is shortened: at position 90 of 100, a request for 32 takes 10, and the
    // next one returns 0.
    const sf_count_t taken = count < available ? count : available;
    if (taken <= 0)
        return 0;
    std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(taken));
    file->position += taken;
    return taken;
}

sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

DecodedClip Refused(AudioDecodeError error, const std::string& name, const std::string& why) {
    return DecodedClip::Failure(error, "\"" + name + "\" is not a playable recording: " + why);
}

bool AcceptedContainer(int format) {
    // The mask keeps only the container bits, so the sample encoding plays no part in the choice.
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_OGG:
            return true;
        default:
            return false;
    }
}

}  // namespace

DecodedClip AudioClipDecoder::Decode(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.empty())
        return Refused(AudioDecodeError::Empty, name, "no bytes");
    MemoryFile file{bytes, 0};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sound == nullptr)
        return Refused(AudioDecodeError::Unreadable, name, sf_strerror(nullptr));

    // The branches below assign instead of returning, so that they meet at the one sf_close.
    // `file` must stay alive until then, because the callbacks use it.
    DecodedClip out;
    if (!AcceptedContainer(info.format)) {
        out = Refused(AudioDecodeError::Container, name, "neither WAV nor Ogg");
    } else if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        // Settled before the division below, which needs a channel count above zero.
        out = Refused(AudioDecodeError::NoSamples, name, "no samples");
    } else if (static_cast<std::uint64_t>(info.frames) >
               kMaxSamples / static_cast<std::uint64_t>(info.channels)) {
        // Dividing the limit avoids a product that could overflow. Stereo allows 46,080,000 / 2 =
        // 23,040,000 frames.
        out = Refused(AudioDecodeError::TooLong, name,
                      "longer than " + std::to_string(kMaxSamples) + " samples");
    } else {
        std::vector<float> samples(static_cast<std::size_t>(info.frames) *
                                   static_cast<std::size_t>(info.channels));
        const sf_count_t frames = sf_readf_float(sound, samples.data(), info.frames);
        // A header that promises more than the data holds is a damaged file; keep nothing.
        if (frames != info.frames)
            out = Refused(AudioDecodeError::Truncated, name,
                          "the samples end early (" + std::to_string(frames) + " of " +
                              std::to_string(info.frames) + " frames)");
        else
            out = DecodedClip::Success(std::make_shared<engine::AudioClip>(
                std::move(name), std::move(samples), info.channels, info.samplerate));
    }
    sf_close(sound);
    return out;
}

}  // namespace platform
