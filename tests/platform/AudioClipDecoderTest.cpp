/*
 * Feeds AudioClipDecoder::Decode whole recordings held in byte strings and checks that each gives
 * either a clip with the expected shape or a refusal that quotes the clip's name. Plain 16-bit WAV
 * input comes from WavBytes. Encoded makes the other containers by letting libsndfile write into a
 * Sink through callbacks, so no file on disk is involved. Bytes then lends either kind of string
 * to the decoder without copying it.
 */
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AudioClipDecoder.h"
#include "support/WavBytes.h"

using platform::AudioClipDecoder;

namespace {

// The span only borrows the characters, so the string has to outlive its use. A temporary passed
// straight into Decode, as in the square wave check below, lives until that full expression ends.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A growing in-memory file for libsndfile's writer.
struct Sink {
    std::string bytes;
    // Kept apart from the size of `bytes` because a writer may go back to fill in header fields
    // and then carry on elsewhere.
    sf_count_t position = 0;
};

// `format` (SF_FORMAT_...) holding one second of a 440 Hz tone at 8 kHz, mono, written by
// libsndfile itself: containers other than plain WAV without hand-made headers.
std::string Encoded(int format) {
    // Every callback gets this object's address as `user`, so it must stay alive until the file is
    // closed.
    Sink sink;
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) {
        return static_cast<sf_count_t>(static_cast<Sink*>(user)->bytes.size());
    };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* s = static_cast<Sink*>(user);
        const sf_count_t base = whence == SEEK_CUR   ? s->position
                                : whence == SEEK_END ? static_cast<sf_count_t>(s->bytes.size())
                                                     : 0;
        s->position = base + offset;
        return s->position;
    };
    io.read = [](void* out, sf_count_t count, void* user) {
        auto* s = static_cast<Sink*>(user);
        const auto size = static_cast<sf_count_t>(s->bytes.size());
        // Cuts the request to what is left and never goes below zero: with 10 bytes held and
        // position 8, asking for 5 gives min(5, 2) = 2, and a position past the end gives 0.
        const sf_count_t taken = std::max<sf_count_t>(0, std::min(count, size - s->position));
        std::memcpy(out, s->bytes.data() + s->position, static_cast<std::size_t>(taken));
        s->position += taken;
        return taken;
    };
    io.write = [](const void* in, sf_count_t count, void* user) {
        auto* s = static_cast<Sink*>(user);
        // The string grows only when the write reaches past its end. Rewriting 44 bytes at
        // position 0 of a 100-byte file gives end = 44, so nothing is resized and the samples
        // behind the header survive.
        const auto end = static_cast<std::size_t>(s->position + count);
        if (s->bytes.size() < end)
            s->bytes.resize(end);
        std::memcpy(s->bytes.data() + s->position, in, static_cast<std::size_t>(count));
        s->position += count;
        return count;
    };
    io.tell = [](void* user) { return static_cast<Sink*>(user)->position; };
    SF_INFO info{};
    // When writing, libsndfile takes rate, channels and format from this struct, so they are set
    // before the open.
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    // A format this libsndfile build cannot write gives an empty string, which the first test
    // catches before decoding.
    if (file == nullptr)
        return {};
    std::vector<float> tone(8000);
    // An amplitude of 0.5 leaves room on both sides of the later peak check (above 0.2, at most
    // 1.0), even after a lossy codec has changed the samples a little.
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265 * 440.0 * i / 8000.0));
    sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
    // Closing completes the header and flushes what the encoder still holds, so the bytes are
    // taken only afterwards.
    sf_close(file);
    return sink.bytes;
}

TEST(AudioClipDecoderTest, WavAndOggRecordingsBecomeClipsWithTheirSamples) {
    struct Case {
        const char* name;
        std::string bytes;
        int channels;
        int frequency;
        // Counts values over all channels, not frames: 100 stereo frames make 200.
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {"16-bit mono WAV", WavBytes(64, 1, 8000), 1, 8000, 64},
        {"16-bit stereo WAV", WavBytes(100, 2, 44100), 2, 44100, 200},
        {"float WAV written by a tool", Encoded(SF_FORMAT_WAV | SF_FORMAT_FLOAT), 1, 8000, 8000},
        {"Ogg Vorbis", Encoded(SF_FORMAT_OGG | SF_FORMAT_VORBIS), 1, 8000, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const platform::DecodedClip decoded = AudioClipDecoder::Decode(Bytes(c.bytes), "door_v2");
        // Stops the test here on a refusal, since `value` is dereferenced from the next line on.
        ASSERT_TRUE(decoded.Ok()) << decoded.message;
        EXPECT_EQ(decoded.value->Name(), "door_v2");
        EXPECT_EQ(decoded.value->Channels(), c.channels);
        EXPECT_EQ(decoded.value->Frequency(), c.frequency);
        EXPECT_EQ(decoded.value->Samples().size(), c.samples);
        float peak = 0.0f;
        for (const float s : decoded.value->Samples())
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.2f);  // the samples themselves came through, not silence
        EXPECT_LE(peak, 1.0f);
    }
    // The 16-bit square wave keeps its level: 8192 of 32768.
    const auto square = AudioClipDecoder::Decode(Bytes(WavBytes(16, 1, 8000)), "sq");
    ASSERT_TRUE(square.Ok());
    // 8192 / 32768 = 0.25 exactly. Sample 8 lies in the low half of the wave, so the sign is
    // checked along with the scale.
    EXPECT_FLOAT_EQ(square.value->Samples()[0], 0.25f);
    EXPECT_FLOAT_EQ(square.value->Samples()[8], -0.25f);
}

TEST(AudioClipDecoderTest, AnythingButAPlayableWavOrOggIsRefusedWithAReason) {
    std::string headerOnly = WavBytes(0, 1, 8000);
    std::string hugeClaim = WavBytes(4, 1, 8000);
    // A data chunk that claims four gigabytes over a few bytes of samples.
    hugeClaim.replace(40, 4, std::string("\xff\xff\xff\x7f", 4));
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no bytes", ""},
        {"text", "this is not a recording at all, only words"},
        {"HTML error page", "<html><body>404 not found</body></html>"},
        {"a WAV header without samples", headerOnly},
        {"AIFF, a real recording of another kind", Encoded(SF_FORMAT_AIFF | SF_FORMAT_PCM_16)},
        {"a truncated header", WavBytes(64).substr(0, 20)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const platform::DecodedClip decoded = AudioClipDecoder::Decode(Bytes(bytes), "x");
        EXPECT_FALSE(decoded.Ok());
        // A refusal carries no partly built clip, and its message quotes the requested name so
        // that a log line shows which clip failed.
        EXPECT_EQ(decoded.value, nullptr);
        EXPECT_NE(decoded.message.find("\"x\""), std::string::npos) << decoded.message;
    }
    // An inflated size claim either decodes what is really there or is refused; it never
    // yields more samples than the file holds.
    const auto claimed = AudioClipDecoder::Decode(Bytes(hugeClaim), "x");
    if (claimed.Ok()) {
        EXPECT_LE(claimed.value->Samples().size(), 4u);
    }
}

}  // namespace
