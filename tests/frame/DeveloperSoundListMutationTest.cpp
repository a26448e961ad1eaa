// Damaged developer sound lists and listing pages: a run never throws, never writes outside the
// sounds folder, either installs the whole new set or leaves the old one as it was, and the
// set it stored reloads at the next start as it was installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SoundReplacerFixture.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/AudioReplaceManager.h"
#include "profile/XMLParser.h"
#include "support/Mutations.h"
#include "support/RecordingLog.h"
#include "support/RecordingWebRequest.h"
#include "support/TempFolder.h"
#include "support/WavBytes.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;
using platform::RecordingWebRequest;

namespace {

using sound_replacer_test::kFolder;
using sound_replacer_test::kList;
// Names of the recordings that Serve puts online. The list below refers to them without the
// extension.
const std::vector<std::string> kRecordings = {"tap_v1.wav", "coin_v1.wav", "win-2.wav"};

// Four tags share three recordings, since lose reuses tap_v1. A full install is expected to leave
// the clip keys coin, tap and win.
const std::string kListText =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AudioDetails>"
    "<audio tag=\"tap\" audioToReplace=\"tap_v1\"/><audio tag=\"coin\" audioToReplace=\"coin_v1\"/>"
    "<audio tag=\"win\" audioToReplace=\"win-2\"/><audio tag=\"lose\" audioToReplace=\"tap_v1\"/>"
    "</AudioDetails>";
// The last link climbs out of the folder to x.wav, the name of the file that SetUp places beside
// the sounds folder. Following it would show up as a change to that file.
const std::string kPageText =
    "<!DOCTYPE HTML>\n<html><head><meta charset=\"utf-8\"></head><body><ul>"
    "<li><a href=\"tap_v1.wav\">tap_v1.wav</a></li><li><a href=\"coin_v1.wav\">coin</a></li>"
    "<li><a href=\"win-2.wav\">win-2.wav</a></li><li><a href=\"../x.wav\">x</a></li></ul></body>"
    "</html>";

// Reduces the clips to their names, in the map's sorted order, leaving out entries without a clip.
// A reload creates new clip objects, so comparing pointers would fail even for an equal set.
std::vector<std::string> Keys(const std::map<std::string, std::shared_ptr<engine::AudioClip>>& m) {
    std::vector<std::string> keys;
    for (const auto& [key, clip] : m) {
        if (clip)
            keys.push_back(key);
    }
    return keys;
}

// Drives a replacer against a fake web folder. Restart gives a replacer, Serve sets what the web
// answers, and RunAndCheck performs one run and compares memory and disk with what they held
// before it.
class DeveloperSoundListMutationTest : public sound_replacer_test::Fixture {
  protected:
    DeveloperSoundListMutationTest() : Fixture("sound-list-mutation") {}

    void SetUp() override {
        Fixture::SetUp();
        // A file beside the sounds folder that no run may touch.
        engine::FileSystem::WriteText(data / "x.wav", WavBytes(8));
        logged_ = std::make_unique<engine::RecordingLog>();  // refusals are reported there
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, so the log is gone before the base fixture is taken down.
        logged_.reset();
        Fixture::TearDown();
    }
    // Held by pointer so that recording lasts from SetUp to TearDown and not for the whole life of
    // the fixture object.
    std::unique_ptr<engine::RecordingLog> logged_;

    // A replacer in a scene of its own; the previous one goes first, as at a restart.
    AudioReplaceManager* Restart() {
        // Null only before the first start. The frames after the destruction let the old replacer
        // go before a new one is made.
        if (holder_ != nullptr)
            engine::Object::Destroy(holder_);
        Frames(2);
        holder_ = GameObject::Create("SoundTools");
        AudioReplaceManager* replacer = holder_->AddComponent<AudioReplaceManager>();
        // Gives the new replacer time to start and to reload a stored set, which the restart check
        // in RunAndCheck depends on.
        Frames(10);
        return replacer;
    }
    void Serve(const std::string& list, const std::string& page) {
        // Clears the answers of the previous run first. The recordings are always served whole, so
        // only the list or the page can be at fault.
        web.Reset();
        web.Serve(kList, list);
        web.Serve(kFolder, page);
        for (const std::string& name : kRecordings)
            web.Serve(kFolder + name, WavBytes(16));
    }

    // One run over a damaged list or page, held to the all-or-nothing rule.
    void RunAndCheck(AudioReplaceManager*& replacer, const std::string& list,
                     const std::string& page, const std::string& what, bool restart) {
        // Snapshots taken before the run, as the state to which a refused run is held. The
        // replacer is passed by reference because a restart swaps it for a new one.
        const auto tablesBefore = replacer->dict_audioToReplace;
        const auto clipsBefore = Keys(replacer->dict_downloadedFiles);
        const auto filesBefore = FilesUnder(data);
        Serve(list, page);
        ASSERT_NO_THROW(replacer->StartReplacingAudio()) << what;
        // The run goes on after the call returns, so frames must pass before its results are
        // looked at.
        Frames();
        const auto files = FilesUnder(data);
        for (const std::string& file : files) {
            // Inside the folder only the stored list and names that the replacer itself accepts
            // may appear. "Sounds/" has 7 characters, so "Sounds/tap_v1.wav" is judged as
            // "tap_v1.wav". The prefix test must come first, because substr(7) throws on a shorter
            // path.
            const bool inSounds = file.rfind("Sounds/", 0) == 0 &&
                                  (file == "Sounds/AudioDetails.xml" ||
                                   AudioReplaceManager::RefusalOf(file.substr(7)).empty());
            EXPECT_TRUE(inSounds || file == "x.wav") << file << ": " << what;
        }
        // The loop above looks only at names, so the content is compared to notice an overwrite.
        // Served recordings are built with another size, 16 instead of 8.
        EXPECT_EQ(engine::FileSystem::ReadText(data / "x.wav").value, WavBytes(8)) << what;
        const auto stored = engine::FileSystem::ReadText(data / "Sounds" / "AudioDetails.xml");
        // A stored list equal byte for byte to the served one counts as an install. Otherwise the
        // tables, clip names and file names must all match the snapshots.
        const bool installed = stored.Ok() && stored.value == list;
        if (!installed) {
            EXPECT_EQ(replacer->dict_audioToReplace, tablesBefore) << what;
            EXPECT_EQ(Keys(replacer->dict_downloadedFiles), clipsBefore) << what;
            EXPECT_EQ(files, filesBefore) << what;
        }
        if (restart) {
            // Taken after the run, so the reload is compared with what is in memory now, whether
            // the run installed a set or kept the old one.
            const auto tables = replacer->dict_audioToReplace;
            const auto clips = Keys(replacer->dict_downloadedFiles);
            replacer = Restart();
            EXPECT_EQ(replacer->dict_audioToReplace, tables) << "reloaded: " << what;
            EXPECT_EQ(Keys(replacer->dict_downloadedFiles), clips) << "reloaded: " << what;
        }
    }

  private:
    GameObject* holder_ = nullptr;
};

TEST_F(DeveloperSoundListMutationTest, ADamagedListInstallsWholeOrChangesNothing) {
    AudioReplaceManager* replacer = Restart();
    Serve(kListText, kPageText);
    replacer->StartReplacingAudio();
    Frames();
    // Makes sure a complete set is in place first, so that "changes nothing" is tested against
    // real content.
    ASSERT_EQ(Keys(replacer->dict_downloadedFiles),
              (std::vector<std::string>{"coin", "tap", "win"}));

    constexpr std::uint32_t kSeed = 8;
    // The fixed seed makes the damaged texts repeatable, and Describe receives it with the index
    // so that a failure message identifies its case.
    const auto mutants = mutation::Sweep(kListText, kSeed, 250, false, 64);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        RunAndCheck(replacer, mutants[i].text, kPageText, mutation::Describe(kSeed, i, mutants[i]),
                    i % 10 == 9);
        // An ASSERT inside RunAndCheck leaves only that helper, so the loop has to stop by itself.
        // Each run builds on the state left by the one before, and going on would pile up
        // follow-on failures.
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST_F(DeveloperSoundListMutationTest, ADamagedListingPageInstallsWholeOrChangesNothing) {
    // No good set is installed first here, unlike in the test above. The list stays intact and
    // only the page is damaged.
    AudioReplaceManager* replacer = Restart();
    constexpr std::uint32_t kSeed = 9;
    const auto mutants = mutation::Sweep(kPageText, kSeed, 150, false, 64);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        RunAndCheck(replacer, kListText, mutants[i].text, mutation::Describe(kSeed, i, mutants[i]),
                    i % 10 == 9);
        if (::testing::Test::HasFailure())
            return;
    }
}

}  // namespace
