/*
 * Checks that a wipe of the player's data survives being killed at any moment. Each round writes
 * the old state, runs the wipe in a forked child, kills it after a random delay and then
 * relaunches, which first finishes an interrupted wipe. The relaunch must find either all of the
 * old data or none of it. Parent and child share only the folder and a pipe that marks the start
 * of the wipe.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/SqliteSettings.h"
#include "services/GDPRController.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

// The player's data as the game keeps it: the record, progress and achievement files, a
// downloaded chapter's pictures, and the settings beside them in the engine's folder.
const std::map<std::string, std::string> kFiles = {
    {"UserData.xml", "<UserProfileData><coins>400</coins></UserProfileData>"},
    {"LevelData_1.xml", "<rows><row level=\"1\" done=\"1\"/></rows>"},
    {"AchievementData.xml", "<achievements><a id=\"3\"/></achievements>"},
    {"Images/51/a.png", "picture a"},
    {"Images/51/b.png", "picture b"},
    {"Images/52/a.png", "picture c"},
    {"spotdiff.log", "a line\n"},
};
const std::map<std::string, int> kKeys = {
    {"GDPRPopup", 1},    {"PersonalizeOfferAcceptSet", 1}, {"fbase_levelend", 20},
    {"TotalAdsSeen", 7}, {"GDPRPopupNewFlow", 1},
};

// Starts from an empty folder, so nothing of an earlier round can pass for old or wiped data. The
// engine folder must exist before the settings open their database in it.
void WriteOldState(const std::filesystem::path& data) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data / "engine");
    for (const auto& [name, text] : kFiles) {
        std::filesystem::create_directories((data / name).parent_path());
        ASSERT_TRUE(engine::FileSystem::WriteText(data / name, text).Ok());
    }
    engine::SqliteSettings settings(data / "engine" / "settings.db");
    for (const auto& [key, value] : kKeys)
        settings.SetInt(key, value);
    settings.SetString("DataEraseEndDate", "1");
    settings.Save();
}

// `Mixed` is the failure: some data is gone while some is left, or a marker is still set.
enum class Seen { Old, Wiped, Mixed };

// What a relaunch finds once the controller's wake finished any interrupted wipe.
Seen Relaunch(const std::filesystem::path& data, std::string& detail) {
    engine::SqliteSettings settings(data / "engine" / "settings.db");
    // Has to come before any reading below, which judges the state after the repair.
    GDPRController::FinishInterruptedWipe(data, settings);
    const std::vector<std::string> files = FilesUnder(data);
    bool allOld = true;
    for (const auto& [name, text] : kFiles) {
        const auto read = engine::FileSystem::ReadText(data / name);
        allOld = allOld && read.Ok() && read.value == text;
    }
    // No expected value is -1, so a missing key counts as a difference.
    for (const auto& [key, value] : kKeys)
        allOld = allOld && settings.GetInt(key, -1) == value;
    allOld = allOld && settings.HasKey("DataEraseEndDate") &&
             !settings.HasKey(GDPRController::kWipeInProgressKey);
    if (allOld)
        return Seen::Old;
    // A finished wipe is more than missing data: the logout key must be 1, and both the erase date
    // and the progress marker must be gone.
    bool wiped = settings.GetInt(GDPRController::kLogoutKey, 0) == 1 &&
                 !settings.HasKey("DataEraseEndDate") &&
                 !settings.HasKey(GDPRController::kWipeInProgressKey);
    for (const auto& [key, value] : kKeys)
        wiped = wiped && !settings.HasKey(key);
    // The settings database lives under `engine/` and outlasts the wipe, so files there are
    // allowed.
    for (const std::string& file : files)
        wiped = wiped && file.rfind("engine/", 0) == 0;
    // Looks at the folder's direct entries as well, because an emptied picture folder would not
    // show in a list of files.
    for (const auto& entry : std::filesystem::directory_iterator(data))
        wiped = wiped && entry.path().filename() == "engine";
    if (wiped)
        return Seen::Wiped;
    for (const std::string& file : files)
        detail += file + " ";
    return Seen::Mixed;
}

// Runs the wipe in a forked child; the parent kills it `delay` after it started (or lets it
// finish with a negative delay). True when the kill landed before the child ended.
bool WipeInChild(const std::filesystem::path& data, std::chrono::microseconds delay) {
    // The child writes one byte once its settings are open, so the delay counts from the start of
    // the wipe and not from the fork.
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        engine::SqliteSettings settings(data / "engine" / "settings.db");
        const char go = 1;
        if (::write(ready[1], &go, 1) != 1)
            ::_exit(3);
        // The child leaves through `_exit`, which skips the exit handlers and static destructors
        // it inherited from the test process.
        GDPRController::WipePlayerData(data, settings);
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    // The parent has closed its own write end, so if the child dies before writing, the read
    // returns 0 instead of waiting forever.
    const bool started = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    if (started && delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ended before the signal is still waiting to be reaped, so the kill does no harm
    // and its normal exit gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(DataWipeKillTest, EveryKillDuringTheWipeRelaunchesIntoTheOldOrTheWipedState) {
    const std::filesystem::path root = UniqueTempFolder("wipe-kill");
    const std::filesystem::path data = root / "data";

    // How long a whole wipe takes here: the kills are spread over a little more than that.
    WriteOldState(data);
    const auto start = std::chrono::steady_clock::now();
    // The negative delay lets the wipe finish, so this run yields both the time span for the kills
    // and a check of the undisturbed case.
    ASSERT_FALSE(WipeInChild(data, std::chrono::microseconds(-1)));
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::string detail;
    ASSERT_EQ(Relaunch(data, detail), Seen::Wiped) << detail;

    // A fixed seed gives the same random sequence in every run; the delays still scale with the
    // measured time.
    std::mt19937 random(20241228);
    // For a whole wipe of 10000 microseconds the delays run from 0 to 11001, so some kills come
    // too late and are not counted.
    std::uniform_int_distribution<long> pick(0, whole.count() * 11 / 10 + 1);
    int kills = 0, old = 0, wipedState = 0, finishedAtRelaunch = 0;
    // Rounds that finish before the kill are checked too but do not count towards the 200; the
    // limit of 1000 keeps the loop finite.
    for (int round = 0; kills < 200 && round < 1000; ++round) {
        WriteOldState(data);
        if (WipeInChild(data, std::chrono::microseconds(pick(random))))
            ++kills;
        {
            // Read before the relaunch, which removes the marker. The braces close this connection
            // before `Relaunch` opens its own.
            engine::SqliteSettings peek(data / "engine" / "settings.db");
            finishedAtRelaunch += peek.HasKey(GDPRController::kWipeInProgressKey) ? 1 : 0;
        }
        detail.clear();
        const Seen seen = Relaunch(data, detail);
        ASSERT_NE(seen, Seen::Mixed) << "round " << round << ": " << detail;
        (seen == Seen::Old ? old : wipedState) += 1;
    }
    EXPECT_GE(kills, 200);
    EXPECT_GT(finishedAtRelaunch, 0) << "some kills must land inside the wipe";
    RecordProperty("old", old);
    RecordProperty("wiped", wipedState);
    RecordProperty("finished_at_relaunch", finishedAtRelaunch);
    std::filesystem::remove_all(root);
}

}  // namespace
