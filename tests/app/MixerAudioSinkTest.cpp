/*
 * Runs MixerAudioSink on small WAV files and checks what it reports about its voices. The suite
 * writes the sounds once into two search roots. Each test then makes its own sink on the fixture's
 * engine, starts sounds under a source id and asks for volumes, channel counts or voice states.
 * Engine time moves by explicit steps, so delays are tested without real waiting. The SDL driver
 * variable has to be set before a sink is made.
 */
#include "app/MixerAudioSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "support/RecordingLog.h"

namespace desktop {

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Writes the low `bytes` bytes, least significant first, whatever the machine's own byte order:
// 22050 (0x5622) in four bytes goes out as 22 56 00 00.
void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV of a quiet tone.
void WriteWav(const fs::path& path, double seconds, int frequency = 22050) {
    fs::create_directories(path.parent_path());
    const auto frames = static_cast<std::uint32_t>(seconds * frequency);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of headers and two bytes per frame.
    // Five seconds at 22050 Hz are 110250 frames, so 220536 is written.
    PutLe(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, static_cast<std::uint32_t>(frequency), 4);
    // Bytes per second, then bytes per frame and bits per sample; the three have to agree with
    // mono 16-bit data.
    PutLe(out, static_cast<std::uint32_t>(frequency * 2), 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double s = 0.1 * std::sin(2.0 * 3.14159265 * 440.0 * i / frequency);
        // The peak is about 3276 of 32767. The step through int16_t keeps negative samples valid,
        // since converting a negative double straight to an unsigned type is undefined.
        PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767.0)), 2);
    }
}

// Sounds long enough to be sounding whenever a test looks, played on SDL's dummy device
// (no sound card needed; it consumes the mix without output).
class MixerAudioSinkTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders; a leftover folder of that name is removed first.
        root_ = fs::temp_directory_path() / ("mixer_sink_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        WriteWav(root_ / "a" / "music.wav", 5.0);
        WriteWav(root_ / "a" / "sfx" / "click.wav", 5.0);
        WriteWav(root_ / "b" / "voice.wav", 5.0);
        // The length tells the two music files apart: picking this one would give 0.1 s where 5 s
        // is expected.
        WriteWav(root_ / "b" / "music.wav", 0.1);  // shadowed by the first root
        // A file that is found by name but cannot be decoded. The temporary stream closes at the
        // end of the statement, so the text is on disk before any sink looks.
        std::ofstream(root_ / "a" / "broken.wav") << "not a sound";
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Overwrites a driver already set in the environment, and runs before the test body makes its
    // sink.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    // The test owns the sink as a local, so it is gone before the fixture's engine, which it was
    // given at construction.
    std::unique_ptr<MixerAudioSink> MakeSink() {
        auto sink = std::make_unique<MixerAudioSink>(
            engine_, std::vector<fs::path>{root_ / "a", root_ / "b"});
        return sink;
    }

    // Static because the files are written once for the suite, while the engine and clips below
    // are new for each test.
    static inline fs::path root_;
    Engine engine_{std::make_unique<ManualClock>()};
    AudioClip music_{"music"};
    AudioClip click_{"sfx/click"};
};

TEST_F(MixerAudioSinkTest, MainVoicePlaysPausesChangesVolumeAndStops) {
    auto sink = MakeSink();
    ASSERT_FALSE(sink->IsSilent());
    sink->Play(1, music_, 0.5f, true, 0.0);
    EXPECT_TRUE(sink->IsMainVoiceSounding(1));
    // The 0 to 1 volume is scaled to the mixer's range: 0.5 of 128 is 64.
    EXPECT_EQ(sink->MainVoiceVolume(1), MIX_MAX_VOLUME / 2);

    sink->Pause(1);
    EXPECT_TRUE(sink->IsMainVoicePaused(1));
    EXPECT_TRUE(sink->IsMainVoiceSounding(1));  // held, not ended
    sink->UnPause(1);
    EXPECT_FALSE(sink->IsMainVoicePaused(1));

    struct Case {
        float volume;
        int mixer;
    };
    for (const Case& c : std::vector<Case>{{1.0f, MIX_MAX_VOLUME},
                                           {1.5f, MIX_MAX_VOLUME},  // no amplification
                                           {0.0f, 0},
                                           {-2.0f, 0},
                                           {std::nanf(""), 0}}) {
        // NaN compares false with everything, so an ordinary range check could let it through; it
        // has to end as silence like the negative volume.
        sink->SetVolume(1, c.volume);
        EXPECT_EQ(sink->MainVoiceVolume(1), c.mixer) << c.volume;
    }

    // Play again restarts the one main voice rather than adding one.
    sink->Play(1, music_, 1.0f, true, 0.0);
    EXPECT_EQ(sink->SoundingChannels(), 1);
    sink->Stop(1);
    EXPECT_FALSE(sink->IsMainVoiceSounding(1));
    EXPECT_EQ(sink->SoundingChannels(), 0);
}

TEST_F(MixerAudioSinkTest, OneShotsPlayOverTheMainVoiceAndFollowTheirSource) {
    auto sink = MakeSink();
    sink->Play(1, music_, 1.0f, true, 0.0);
    sink->PlayOneShot(1, click_, 1.5f);
    sink->PlayOneShot(1, click_, 1.5f);
    sink->PlayOneShot(2, click_, 1.0f);
    // Only source 1's two one-shots count here, not its main voice or the sound of source 2.
    EXPECT_EQ(sink->SoundingOneShots(1), 2);
    EXPECT_TRUE(sink->IsMainVoiceSounding(1));

    sink->SetVolume(1, 0.25f);  // the main voice only
    EXPECT_EQ(sink->MainVoiceVolume(1), 32);

    sink->Stop(1);
    EXPECT_EQ(sink->SoundingOneShots(1), 0);
    EXPECT_EQ(sink->SoundingOneShots(2), 1);  // another source's sound plays on
}

TEST_F(MixerAudioSinkTest, ManySoundsAtOnceGrowTheChannelsThenDropTheExtraOnes) {
    auto sink = MakeSink();
    const RecordingLog logged;
    for (int i = 0; i < 70; ++i)
        sink->PlayOneShot(1, click_, 1.0f);
    // No clip ends during the loop, as each lasts 5 s, so 64 of the 70 keep sounding and six are
    // dropped. The six drops together leave a single warning.
    EXPECT_EQ(sink->SoundingOneShots(1), 64);
    EXPECT_TRUE(logged.HasOnce(LogLevel::Warning, "MixerAudioSink", "channels are sounding"));
}

TEST_F(MixerAudioSinkTest, DelayCountsEngineFramesAndHoldsWhilePaused) {
    auto sink = MakeSink();
    sink->Play(1, music_, 1.0f, false, 0.5);
    EXPECT_TRUE(sink->IsMainVoiceWaiting(1));
    // Leaves 0.2 s of the 0.5 s delay.
    engine_.Step(0.3);
    EXPECT_FALSE(sink->IsMainVoiceSounding(1));
    sink->Pause(1);
    // These 0.6 s would use up the remaining 0.2 s if the delay ran on during the pause.
    engine_.Step(0.3);
    engine_.Step(0.3);
    EXPECT_TRUE(sink->IsMainVoiceWaiting(1));
    sink->SetVolume(1, 0.5f);  // reaches the voice when it starts
    sink->UnPause(1);
    // Counted time is now 0.3 + 0.3 = 0.6 s, past the 0.5 s delay, so the voice starts.
    engine_.Step(0.3);
    EXPECT_FALSE(sink->IsMainVoiceWaiting(1));
    EXPECT_TRUE(sink->IsMainVoiceSounding(1));
    EXPECT_EQ(sink->MainVoiceVolume(1), MIX_MAX_VOLUME / 2);

    // Stop during a delay cancels it.
    sink->Play(2, music_, 1.0f, false, 0.5);
    sink->Stop(2);
    // Twice the delay, so a start that was still pending would show.
    engine_.Step(1.0);
    EXPECT_FALSE(sink->IsMainVoiceSounding(2));
}

TEST_F(MixerAudioSinkTest, ClipNamesResolveInsideTheRootsOnly) {
    auto sink = MakeSink();
    struct Case {
        const char* name;
        fs::path expected;
    };
    // An empty expected path means nothing was found. The names with \"..\" lead to a file that
    // does exist, so they must be turned down for leaving the root, not for being absent. An
    // absolute name matters because joining it to a root with the path operator drops the root.
    const std::vector<Case> cases = {
        {"music", root_ / "a" / "music.wav"},  // the first root wins
        {"music.wav", root_ / "a" / "music.wav"},
        {"sfx/click", root_ / "a" / "sfx" / "click.wav"},
        {"voice", root_ / "b" / "voice.wav"},
        {"missing", {}},
        {"../a/music", {}},
        {"sfx/../../a/music", {}},
        {"/etc/passwd", {}},
        {"sfx\\click", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sink->FindSoundFile(c.name), c.expected) << '"' << c.name << '"';
}

TEST_F(MixerAudioSinkTest, UnplayableClipsAreReportedOnceAndStaySilent) {
    auto sink = MakeSink();
    const AudioClip missing("nothing");
    const AudioClip broken("broken");
    const AudioClip outside("../a/music");
    const AudioClip shapeless("generated", {0.1f, 0.2f}, 1, 0);  // no rate
    const RecordingLog logged;
    // Each clip is asked for four times, twice as main voice and twice as one-shot, yet each
    // reason may be logged only once.
    for (int i = 0; i < 2; ++i) {
        for (const AudioClip* clip : {&missing, &broken, &outside, &shapeless}) {
            sink->Play(1, *clip, 1.0f, false, 0.0);
            sink->PlayOneShot(1, *clip, 1.0f);
        }
    }
    for (const char* needle :
         {"no sound file for clip \"nothing\"", "cannot decode", "is refused", "unplayable shape"})
        EXPECT_TRUE(logged.HasOnce(LogLevel::Warning, "MixerAudioSink", needle));
    EXPECT_EQ(sink->SoundingChannels(), 0);
    EXPECT_EQ(sink->SoundLength(missing), 0.0);
}

TEST_F(MixerAudioSinkTest, ClipSamplesPlayWithoutAFile) {
    auto sink = MakeSink();
    // Two channels at 11025 Hz make 22050 samples exactly one second, the length expected below.
    std::vector<float> samples(2 * 11025);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 50 < 25) ? 3.0f : -3.0f;  // out of range: clamped, not refused
    // A NaN among the samples must not get the clip refused either.
    samples[7] = std::nanf("");
    const AudioClip generated("generated/beep", samples, 2, 11025);
    sink->Play(3, generated, 1.0f, true, 0.0);
    EXPECT_TRUE(sink->IsMainVoiceSounding(3));
    EXPECT_NEAR(sink->SoundLength(generated), 1.0, 0.01);
    EXPECT_NEAR(sink->SoundLength(music_), 5.0, 0.01);
}

TEST_F(MixerAudioSinkTest, AudioSourcesPlayThroughTheSink) {
    ObjectWorld world(engine_);
    auto sink = MakeSink();
    // Making the sink also registers it as the one audio sources play through; destroying it takes
    // it back to null, as the end of the test checks.
    EXPECT_EQ(AudioSource::Sink(), sink.get());
    GameObject* object = world.CreateObject("Music");
    auto* source = object->AddComponent<AudioSource>();
    source->SetLoop(true);
    source->SetClip(std::make_shared<AudioClip>("music"));
    source->Play();
    // A component's sounds are filed under its own id, the same number the other tests pass by
    // hand.
    EXPECT_TRUE(sink->IsMainVoiceSounding(source->Id()));
    source->SetVolume(0.5f);
    EXPECT_EQ(sink->MainVoiceVolume(source->Id()), MIX_MAX_VOLUME / 2);
    object->SetActive(false);  // a hidden source stops
    EXPECT_FALSE(sink->IsMainVoiceSounding(source->Id()));
    // The source still exists here, so it must find no sink rather than a dangling pointer.
    sink.reset();
    EXPECT_EQ(AudioSource::Sink(), nullptr);
}

TEST_F(MixerAudioSinkTest, WithoutADeviceTheGameRunsSilentlyAndIsToldOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Made before the sink, so that a warning given while the device is being opened is recorded
    // too.
    const RecordingLog logged;
    auto sink = MakeSink();
    EXPECT_TRUE(sink->IsSilent());
    sink->Play(1, music_, 1.0f, true, 0.5);
    sink->PlayOneShot(1, click_, 1.0f);
    sink->SetVolume(1, 0.3f);
    sink->Pause(1);
    sink->UnPause(1);
    // Runs past the 0.5 s delay asked for above, so a delayed start is also tried without a
    // device.
    engine_.Step(1.0);
    sink->Stop(1);
    EXPECT_FALSE(sink->IsMainVoiceSounding(1));
    // The file is there and lasts 5 s, but a silent sink reports no length.
    EXPECT_EQ(sink->SoundLength(music_), 0.0);
    EXPECT_TRUE(logged.HasOnce(LogLevel::Warning, "MixerAudioSink", "no audio device"));
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "MixerAudioSink", "runs silently"));
}

}  // namespace
}  // namespace desktop
