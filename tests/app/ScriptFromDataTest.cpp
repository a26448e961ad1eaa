/*
 * Tests script runs that start from a player's saved data folder. The fixture plays the game once
 * to fill a folder, snapshots its bytes, then starts a script host on a copy and drives it with
 * short script texts whose times share one running clock. The tests check three things against
 * that setup: the given folder stays unchanged, online and offline commands reach the adverts, and
 * the host options follow from the script and the paths. The last test runs the built program in a
 * child process and judges it by its exit status, output and leftover files.
 */
#include <sys/wait.h>

#include "PersistentRunFixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "app/AppHost.h"
#include "app/PlayScript.h"
#include "app/ScriptData.h"
#include "app/ScriptRunner.h"
#include "engine/Numbers.h"
#include "engine/Object.h"
#include "frame/SDKInitializer.h"
#include "platform/Reachability.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "services/GDPRController.h"

namespace desktop {
namespace {

using namespace persistent_run;
using spotdiff::AdMobController;
using spotdiff::SDKInitializer;
using spotdiff::UserProfile;

// Both values are read back after the copy is opened, so a run that began with a new record
// instead of the given one would fail the comparison.
constexpr int kGivenCoins = 420;
constexpr int kGivenUnlock = 21;

// Every file under `root` with its bytes, by relative path.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Keys are relative to the root, so snapshots of two different folders can be compared with
    // ==. A file added, removed or changed makes the maps differ; an empty directory does not,
    // since regular files alone are recorded.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(root).generic_string()] = ReadAll(entry.path());
    }
    return files;
}

// A script run from a player's folder as an earlier run of the game left it (consent given, a
// record with more coins than a first launch has and levels beyond the fun mode's unlock).
class ScriptFromDataTest : public PersistentRunTest {
  protected:
    void SetUp() override {
        PersistentRunTest::SetUp();
        // The consent answers go into the settings before the launch, so the game finds them
        // already stored when it starts.
        SeedSettings([](engine::SettingsStore& settings) {
            settings.SetInt(SDKInitializer::kConsentKey, 1);
            settings.SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
            settings.SetInt(spotdiff::GDPRController::kNewFlowKey, 1);
        });
        ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
        Record()._TotalCoins = kGivenCoins;
        Record()._FreeCoins = kGivenCoins;
        Record()._LastUnlockClassicLevel = kGivenUnlock;
        // The changed record is written out before Quit, and the snapshot is taken after it, so
        // the snapshot also holds whatever shutting down writes.
        ASSERT_TRUE(Record().UserProfileDataClassToXml(false));
        Quit();
        given_ = Snapshot(data_);
        ASSERT_FALSE(given_.empty());
        // The player's own folder of the process is elsewhere: a script run never uses it.
        own_ = root_ / "own";
        // Set once the seeding launch is over. The fixture never creates this folder, so a test
        // that finds it at the end knows a run has used it.
        dataVariable_.emplace("SPOTDIFF_DATA_DIR", own_.string());
    }
    void TearDown() override {
        // The reverse of the order of creation: the runner was made from the host, and the host
        // was given the copy's paths. A test may already have reset them, as resetting an empty
        // pointer does nothing.
        runner_.reset();
        scriptHost_.reset();
        copy_.reset();
        PersistentRunTest::TearDown();
    }

    // Starts a run from a copy of the folder, as `spotdiff --script --data` does.
    void StartFromCopy(const ScriptRunner::Options& options, const PlayScript& script) {
        std::string error;
        copy_ = ScriptData::Copy(data_, error);
        ASSERT_TRUE(copy_) << error;
        platform::SystemLanguage::SetOverride("English");
        scriptHost_ =
            AppHost::Create(ScriptRunner::HostOptions(options, script, &copy_->Paths()), error);
        ASSERT_TRUE(scriptHost_) << error;
        runner_ = ScriptRunner::Create(*scriptHost_, options, error);
        ASSERT_TRUE(runner_) << error;
        ASSERT_TRUE(scriptHost_->Open("", "", error)) << error;
    }

    // Can be called repeatedly on one runner. Times count from the start of the run, not from the
    // call, so each text continues at or after the time the last one reached.
    void Play(const std::string& text) {
        PlayScript script;
        PlayScript::Error bad;
        ASSERT_TRUE(PlayScript::Parse(text, script, bad)) << bad.line << ": " << bad.message;
        std::string error;
        ASSERT_TRUE(runner_->Run(script, error)) << error;
    }
    // Runs the script's clock to `time` (a shot is the way to run frames up to a time).
    void RunTo(double time) {
        Play("at " + engine::FormatDouble(time) + " shot " + (root_ / "frame.png").string());
    }

    // Also false while no advert controller exists, so a test expecting false must first check
    // that there is one.
    static bool VideoButtonsFindAVideo() {
        const auto* ads = engine::Object::FindObjectOfType<AdMobController>();
        return ads != nullptr && ads->IsAdAvailable();
    }

    std::map<std::string, std::string> given_;
    fs::path own_;
    std::unique_ptr<ScriptData> copy_;
    std::unique_ptr<AppHost> scriptHost_;
    std::unique_ptr<ScriptRunner> runner_;
};

TEST_F(ScriptFromDataTest, ARunStartsFromACopyOfTheGivenDataAndNeverWritesItBack) {
    ASSERT_NO_FATAL_FAILURE(StartFromCopy({}, PlayScript()));
    // Kept as a value of its own because the copy is destroyed before the path is checked again.
    const fs::path copyRoot = copy_->Paths().Data().parent_path();
    EXPECT_NE(copyRoot, data_.parent_path());
    RunTo(5);
    ASSERT_NE(UserProfile::Instance(), nullptr);
    ASSERT_NE(UserProfile::Instance()->_UserProfileData, nullptr);
    EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), kGivenCoins);
    EXPECT_EQ(Record()._LastUnlockClassicLevel, kGivenUnlock);
    EXPECT_FALSE(spotdiff::XMLParser::KeepsDataInMemory());

    // What the run saves lands in the copy, so later reads of the run see it.
    Record()._TotalCoins = 7;
    // The save has to reach the files for the next check to mean anything: the copy then holds 7
    // coins where the snapshot has 420.
    ASSERT_TRUE(Record().UserProfileDataClassToXml(true));
    EXPECT_NE(Snapshot(copy_->Paths().Data()), given_);

    // Destroying the copy is what removes its folder, so it goes last, after the runner and host
    // that work on it.
    runner_.reset();
    scriptHost_.reset();
    copy_.reset();
    EXPECT_FALSE(fs::exists(copyRoot)) << "the copy goes with the run";
    EXPECT_EQ(Snapshot(data_), given_) << "the given folder is byte for byte as it was";
    EXPECT_FALSE(fs::exists(own_));
}

TEST_F(ScriptFromDataTest, OfflineAndOnlineCommandsSwitchWhatTheGamesVideoButtonsFind) {
    // Never played: passing it to the host options is enough to give the run its services, because
    // it contains an online command. The run itself therefore stays offline until the steps below.
    PlayScript goesOnline;
    PlayScript::Error bad;
    ASSERT_TRUE(PlayScript::Parse("at 1 online", goesOnline, bad));
    ScriptRunner::Options offline;
    ASSERT_NO_FATAL_FAILURE(StartFromCopy(offline, goesOnline));
    // The consent the folder holds starts the adverts a few seconds in.
    RunTo(10);
    const auto* ads = engine::Object::FindObjectOfType<AdMobController>();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->isAdsNetworkInitialized);
    ASSERT_NE(platform::Reachability::Current(), nullptr);
    EXPECT_FALSE(runner_->Online());
    EXPECT_FALSE(VideoButtonsFindAVideo()) << "a run starts offline";

    struct Step {
        double at;
        const char* command;
        bool online;
    };
    // Times start after the 10 seconds already run. The second offline repeats the state it finds
    // and must change nothing; the last online shows that the link can come back after being cut.
    const Step steps[] = {{10.5, "online", true},
                          {11, "offline", false},
                          {11.5, "offline", false},
                          {12, "online", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.command) + " at " + engine::FormatDouble(step.at));
        Play("at " + engine::FormatDouble(step.at) + " " + step.command);
        EXPECT_EQ(runner_->Online(), step.online);
        EXPECT_EQ(platform::Reachability::Current()->IsReachable(), step.online);
        EXPECT_EQ(VideoButtonsFindAVideo(), step.online);
    }
}

TEST_F(ScriptFromDataTest, ARunThatMayGoOnlineHasTheMachinesServices) {
    struct Case {
        const char* script;
        bool online;
        bool services;
    };
    // Services are expected when the option is online or the script has an online command
    // anywhere. In the third case the option is false and the first command is offline, yet "at 2
    // online" makes it true; with offline alone it stays false.
    const Case cases[] = {
        {"at 1 quit", false, false},
        {"at 1 quit", true, true},
        {"at 1 offline\nat 2 online", false, true},
        {"at 1 offline", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PlayScript script;
        PlayScript::Error bad;
        ASSERT_TRUE(PlayScript::Parse(c.script, script, bad));
        ScriptRunner::Options options;
        options.online = c.online;
        // Without paths the options describe a run in memory; with paths, below, a persistent one.
        // No host is created, so the three folders need not exist.
        const AppHost::Options inMemory = ScriptRunner::HostOptions(options, script, nullptr);
        EXPECT_TRUE(inMemory.manualClock);
        EXPECT_FALSE(inMemory.persistent);
        EXPECT_EQ(inMemory.services, c.services);
        const engine::Paths paths(root_ / "d", root_ / "c", root_ / "r");
        const AppHost::Options copied = ScriptRunner::HostOptions(options, script, &paths);
        EXPECT_TRUE(copied.persistent);
        ASSERT_TRUE(copied.paths.has_value());
        EXPECT_EQ(copied.paths->Data(), paths.Data());
        EXPECT_FALSE(copied.desktopFacilities) << "a script keeps its own link";
    }
}

// The program itself: a run from a given folder, online, prints only its shots' lines, leaves
// only its shots in the current folder, nothing in the temporary folder, and the given folder
// as it was.
TEST_F(ScriptFromDataTest, TheProgramLeavesTheGivenAndTheCurrentFolderAsTheyWere) {
    const fs::path here = root_ / "here";
    const fs::path temporary = root_ / "tmp";
    fs::create_directories(here);
    fs::create_directories(temporary);
    const fs::path script = root_ / "play.txt";
    WriteAll(script,
             "at 5 shot home.png\n"
             "at 5 offline\n"
             "at 6 online\n"
             "at 7 shot later.png\n");
    // The shot names are relative, so they land in the folder the shell changes to. The script and
    // both output files lie outside it and would otherwise show up in its listing. Paths are in
    // single quotes to allow spaces, but a quote inside a path would end the quoting early.
    const std::string command = "cd '" + here.string() + "' && TMPDIR='" + temporary.string() +
                                "' '" SPOTDIFF_PROGRAM "' --script '" + script.string() +
                                "' --online --data '" + data_.string() + "' >'" +
                                (root_ / "out.txt").string() + "' 2>'" +
                                (root_ / "err.txt").string() + "'";
    // std::system returns a wait status, not the exit code, so it must be seen to have exited
    // normally before the code is taken from it.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadAll(root_ / "err.txt");

    EXPECT_EQ(ReadAll(root_ / "err.txt"), "");
    std::istringstream out(ReadAll(root_ / "out.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    // Fatal on a mismatch, because the next lines index both entries. The two link commands must
    // print nothing, or the count would be above 2.
    ASSERT_EQ(lines.size(), 2u) << ReadAll(root_ / "out.txt");
    // rfind with position 0 matches only at the start of the line, so the text after the file name
    // is left open.
    EXPECT_EQ(lines[0].rfind("spotdiff: wrote home.png ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("spotdiff: wrote later.png ", 0), 0u) << lines[1];

    EXPECT_EQ(Listing(here), (std::set<std::string>{"home.png", "later.png"}));
    EXPECT_TRUE(Listing(temporary).empty()) << "the copy is removed at the end";
    EXPECT_EQ(Snapshot(data_), given_);
    EXPECT_FALSE(fs::exists(own_));
}

}  // namespace
}  // namespace desktop
