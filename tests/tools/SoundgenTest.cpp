/*
 * Renders the whole sound catalogue once into a temporary folder, then reads the WAV files back
 * and checks their format, length, loudness, loop point and reproducibility. A table of expected
 * clips drives the per-recording checks and is also held against the catalogue's own entries.
 * Those entries are in turn compared with the clip names found by walking the JSON layouts. The
 * suite's tests share the folder and the outcome of the first write through static members filled
 * before any of them runs. The WAV format test stands apart: it encodes a small recording in
 * memory and parses damaged copies of it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "soundgen/SoundCatalogue.h"
#include "soundgen/WavFile.h"

namespace tools::soundgen {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Root mean square over the samples of all channels together, in 16-bit units: {300, -300} gives
// 300. The sum is a double because the squares of a long recording would overflow an int. An empty
// recording gives 0 instead of dividing by zero.
double Rms(const WavFile& wav) {
    double sum = 0.0;
    for (const std::int16_t s : wav.samples)
        sum += static_cast<double>(s) * s;
    return wav.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(wav.samples.size()));
}

// What one clip must satisfy. Both duration limits are inclusive; loops also permits stereo and
// selects the clip for the loop point test.
struct Expected {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool loops;
};

const std::vector<Expected>& ExpectedSounds() {
    static const std::vector<Expected> sounds{
        {"ButtonTapSound", 0.03, 0.3, false},
        {"Close_Button", 0.03, 0.3, false},
        {"coin", 0.2, 1.2, false},
        {"find", 0.2, 1.5, false},
        {"miss", 0.1, 0.8, false},
        {"tick", 0.01, 0.2, false},
        {"win", 0.6, 3.0, false},
        {"lose", 0.6, 3.0, false},
        {"MainManuBG", 20.0, 30.0, true},
        {"GameplayBG", 20.0, 30.0, true},
    };
    return sounds;
}

// The recordings are written once for the suite: rendering the music takes a moment.
class SoundgenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir_ = new fs::path(fs::temp_directory_path() /
                            ("soundgen_test_" + std::to_string(::getpid())));
        std::string error;
        // The outcome is stored, not asserted here, so that the tests needing the files can fail
        // with the stored message.
        written_ = SoundCatalogue::WriteAll(*dir_, error);
        error_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the teardown.
        fs::remove_all(*dir_, ec);
        delete dir_;
        delete error_;
    }

    // Static because GoogleTest builds a new fixture object for each test; members of the object
    // would not survive from one test to the next.
    static inline fs::path* dir_ = nullptr;
    static inline std::string* error_ = nullptr;
    static inline bool written_ = false;
};

TEST_F(SoundgenTest, EveryClipIsAValidAudibleUnclippedRecordingOfTheRightLength) {
    ASSERT_TRUE(written_) << *error_;
    for (const Expected& sound : ExpectedSounds()) {
        SCOPED_TRACE(sound.name);
        const fs::path file = *dir_ / (std::string(sound.name) + ".wav");
        ASSERT_TRUE(fs::exists(file));
        std::string problem;
        const auto wav = WavFile::Parse(ReadFile(file), &problem);
        ASSERT_TRUE(wav.has_value()) << problem;
        EXPECT_EQ(wav->sampleRate, 44100);
        // One-shot clips must be mono; only the looping music may be stereo.
        EXPECT_TRUE(wav->channels == 1 || (sound.loops && wav->channels == 2));
        EXPECT_GE(wav->Duration(), sound.minSeconds);
        EXPECT_LE(wav->Duration(), sound.maxSeconds);
        EXPECT_LT(wav->Peak(), 32767) << "clips";
        // Not silent: the peak is a real fraction of full scale and the body carries energy.
        EXPECT_GT(wav->Peak(), 32767 / 4);
        // The peak alone would accept a single loud click. One sample of 8192 in 8820 otherwise
        // silent ones (0.2 s mono) passes the peak check, yet its RMS is only about 87.
        EXPECT_GT(Rms(*wav), 200.0);
    }
}

TEST_F(SoundgenTest, CatalogueHoldsExactlyTheGamesClipNames) {
    std::set<std::string> expected;
    for (const Expected& sound : ExpectedSounds())
        expected.insert(sound.name);
    std::set<std::string> listed;
    for (const SoundCatalogue::Entry& entry : SoundCatalogue::Entries())
        listed.insert(entry.name);
    // Comparing whole sets fails on a missing name as well as on an extra one.
    EXPECT_EQ(listed, expected);
}

// The clip names a layout gives its components: "clip" of an audio source and the clip fields
// of the game's behaviours (most end in "Sound"; the others are listed).
bool IsClipKey(const std::string& key) {
    static const std::set<std::string> others{"clip",
                                              "MainManuBG",
                                              "GameplayBG",
                                              "Close_Button",
                                              "Opponent_Word_Complete",
                                              "You_Won_gameplay_multiplayer",
                                              "Satisfaction_Red_Ribbon_Appear",
                                              "Satisfaction_star"};
    // The key must be longer than the suffix, so a bare "Sound" does not count. The size check
    // runs first and keeps the unsigned subtraction from wrapping around.
    const std::string suffix = "Sound";
    return others.count(key) > 0 ||
           (key.size() > suffix.size() &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// Walks the layout depth first and records each clip under the path of names leading to it. In
// main.json, a component without a name inside an object "Panel", with "clip": "coin", is stored
// as "main.json/Panel clip" -> "coin". Arrays add nothing to the path.
void CollectClips(const nlohmann::json& node, const std::string& where,
                  std::map<std::string, std::string>& clips) {
    if (node.is_array()) {
        for (const nlohmann::json& item : node)
            CollectClips(item, where, clips);
        return;
    }
    if (!node.is_object())
        return;
    const std::string here = node.contains("name") && node["name"].is_string()
                                 ? where + "/" + node["name"].get<std::string>()
                                 : where;
    // Only objects with a "type" are searched for clip keys, but the descent below goes into every
    // nested object and array either way.
    if (node.contains("type")) {
        for (const auto& [key, value] : node.items())
            if (IsClipKey(key) && value.is_string() && !value.get<std::string>().empty())
                clips[here + " " + key] = value.get<std::string>();
    }
    for (const auto& [key, value] : node.items())
        if (value.is_array() || value.is_object())
            CollectClips(value, here, clips);
}

// A clip a window names but the build does not render plays nothing, silently on a player's
// machine: every name the shipped windows and scenes give is one the catalogue renders.
TEST_F(SoundgenTest, EveryClipTheShippedLayoutsNameIsRendered) {
    std::set<std::string> rendered;
    for (const SoundCatalogue::Entry& entry : SoundCatalogue::Entries())
        rendered.insert(entry.name);
    // Three steps up from tests/tools/SoundgenTest.cpp lead to the project root, so the layouts
    // are read from the source tree.
    const fs::path assets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
    std::map<std::string, std::string> clips;
    for (const char* folder : {"windows", "scenes"}) {
        for (const auto& entry : fs::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json")
                continue;
            // With exceptions off, a malformed file yields a discarded value, which the next
            // assertion reports together with its path.
            const nlohmann::json layout = nlohmann::json::parse(ReadFile(entry.path()), nullptr,
                                                                /*allow_exceptions=*/false);
            ASSERT_FALSE(layout.is_discarded()) << entry.path();
            CollectClips(layout, entry.path().filename().string(), clips);
        }
    }
    // Without a minimum, a walk that found no clips would let the loop below pass with nothing
    // checked.
    EXPECT_GE(clips.size(), 20u) << "the level screen alone names more";
    for (const auto& [where, clip] : clips)
        EXPECT_EQ(rendered.count(clip), 1u) << where << " names \"" << clip << "\"";
}

TEST_F(SoundgenTest, MusicLoopsJoinWithoutAJump) {
    for (const Expected& sound : ExpectedSounds()) {
        if (!sound.loops)
            continue;
        SCOPED_TRACE(sound.name);
        const auto wav = WavFile::Parse(ReadFile(*dir_ / (std::string(sound.name) + ".wav")));
        ASSERT_TRUE(wav.has_value());
        // The step from the last frame to the first is no larger than the largest step inside
        // the recording: the loop point is not an audible click.
        int largestStep = 0;
        for (std::size_t i = 1; i < wav->samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(wav->samples[i] - wav->samples[i - 1]));
        // Samples are promoted to int before subtracting, so even a full-scale jump of 65535 does
        // not overflow.
        const int seam = std::abs(wav->samples.front() - wav->samples.back());
        EXPECT_LE(seam, largestStep);
        // And the start is not a fade from silence (the tails of the end sound there).
        EXPECT_NE(wav->samples.front(), 0);
    }
}

// Equal bytes alone cannot show that a file was left alone, so the write times are recorded as
// well, before the second WriteAll into the same folder.
TEST_F(SoundgenTest, RenderingIsDeterministicAndRewritesNothingUnchanged) {
    ASSERT_TRUE(written_) << *error_;
    std::map<std::string, fs::file_time_type> stamps;
    std::map<std::string, std::string> bytes;
    for (const Expected& sound : ExpectedSounds()) {
        const fs::path file = *dir_ / (std::string(sound.name) + ".wav");
        stamps[sound.name] = fs::last_write_time(file);
        bytes[sound.name] = ReadFile(file);
    }
    std::string error;
    ASSERT_TRUE(SoundCatalogue::WriteAll(*dir_, error)) << error;
    for (const Expected& sound : ExpectedSounds()) {
        SCOPED_TRACE(sound.name);
        const fs::path file = *dir_ / (std::string(sound.name) + ".wav");
        EXPECT_EQ(ReadFile(file), bytes[sound.name]);
        EXPECT_EQ(fs::last_write_time(file), stamps[sound.name]);
    }
}

TEST(WavFileTest, EncodeParseRoundTripsAndBadInputIsRejectedWithAReason) {
    WavFile wav;
    wav.channels = 2;
    wav.sampleRate = 22050;
    // Includes both ends of the 16-bit range and both signs. With two channels the six samples
    // make three frames, hence the duration of 3/22050 s below.
    wav.samples = {0, 1, -1, 32767, -32768, 1234};
    const std::string bytes = wav.Encode();
    // A 44-byte header plus six samples of two bytes each. The damaged copies below rely on this
    // fixed layout for their byte offsets.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    const auto back = WavFile::Parse(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, wav.samples);
    EXPECT_DOUBLE_EQ(back->Duration(), 3.0 / 22050.0);

    struct Bad {
        const char* what;
        std::string bytes;
    };
    std::string eightBit = bytes;
    eightBit[34] = 8;  // bits per sample
    std::string oddFrame = bytes;
    // Lowers the size from 12 to 10 bytes; a 16-bit stereo frame takes 4, leaving two and a half
    // frames.
    oddFrame[40] = 10;  // data size no longer a whole number of stereo frames
    const std::vector<Bad> cases{
        {"empty", ""},
        {"not RIFF", "RIFX" + bytes.substr(4)},
        {"truncated data", bytes.substr(0, bytes.size() - 2)},
        {"8-bit", eightBit},
        {"partial frame", oddFrame},
        {"no data chunk", bytes.substr(0, 36)},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.what);
        // Declared inside the loop so that a message from an earlier case cannot satisfy the check
        // for this one.
        std::string reason;
        EXPECT_FALSE(WavFile::Parse(bad.bytes, &reason).has_value());
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
}  // namespace tools::soundgen
