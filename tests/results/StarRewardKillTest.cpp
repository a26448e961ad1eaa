// The star reward survives the game being killed while a won level's window commits it.
//
// A child process boots the parts the commit touches (the settings database, the player record
// in the data folder, the profile) and commits one filled bar after another through the real
// path (StarReward::CommitWin: the settings transaction with the pending mark, the record's two
// saves, the mark's removal), reporting each commit that returned. The parent kills it with
// SIGKILL at seeded random moments, then launches as start-up does (the record loaded, the
// pending mark settled) and checks that every counted fill was paid exactly once: the free
// coins are the start plus one reward per "totalStarFillCount", the hints likewise, no mark is
// left, and no reported commit is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/ObjectWorld.h"
#include "engine/SqliteSettings.h"
#include "frame/GameSession.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/StarReward.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 0x57a2f111;
constexpr int kRounds = 10;
constexpr int kMinCommits = 0;
constexpr int kMaxCommits = 4;
constexpr int kMaxJitterMicroseconds = 4000;
constexpr StarReward::Amounts kReward{200, 1};

// The game as far as the commit needs it, over the test's folder and settings file.
struct Launch {
    explicit Launch(const fs::path& dataFolder, const fs::path& settingsFile) {
        engine.SetSettings(std::make_unique<engine::SqliteSettings>(settingsFile));
        profile = world.CreateObject("UserProfile")->AddComponent<UserProfile>();
        UserProfileDataLoad load = UserProfileData::LoadOrCreate(dataFolder, engine.Settings(), {});
        profile->_UserProfileData = std::move(load.record);
    }
    engine::SettingsStore& Settings() { return engine.Settings(); }
    UserProfileData& Record() { return *profile->_UserProfileData; }

    GameSession session;
    GameSession::Scope scope{session};
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    UserProfile* profile = nullptr;
};

[[noreturn]] void CommitUntilKilled(const fs::path& dataFolder, const fs::path& settingsFile,
                                    int reportFd) {
    Launch game(dataFolder, settingsFile);
    for (int commit = 1;; ++commit) {
        // A share of 1 fills the bar from any stored fill: every commit pays.
        const StarReward::Outcome outcome =
            StarReward::CommitWin(game.Settings(), game.profile, 1.0f, 0.93f, kReward);
        if (!outcome.full || game.Settings().HasKey(StarReward::kPendingKey))
            ::_exit(3);
        if (::write(reportFd, &commit, sizeof commit) != static_cast<ssize_t>(sizeof commit))
            ::_exit(4);
    }
}

std::optional<int> ReadReport(int fd) {
    int value = 0;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return value;
}

class StarRewardKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            engine::FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "starkill-").value;
        ASSERT_FALSE(root_.empty());
        fs::create_directories(DataFolder());
    }
    void TearDown() override { engine::FileSystem::DeleteFolder(root_); }

    fs::path DataFolder() const { return root_ / "data"; }
    fs::path SettingsFile() const { return root_ / "settings.sqlite"; }

    // Runs the committing child until the kill; returns how many commits it reported.
    int CommitAndKill(int commitsBeforeJitter, int jitterMicroseconds) {
        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            CommitUntilKilled(DataFolder(), SettingsFile(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        EXPECT_GT(child, 0) << "fork failed";
        int reported = 0;
        for (int seen = 0; child > 0 && seen < commitsBeforeJitter; ++seen) {
            if (!ReadReport(pipeFds[0]))
                break;
            ++reported;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(jitterMicroseconds));
        if (child > 0) {
            ::kill(child, SIGKILL);
            int status = 0;
            EXPECT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the committing child ended by itself, exit code "
                << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                << " (3: a commit left its mark or paid nothing, 4: its report failed)";
        }
        while (ReadReport(pipeFds[0]))
            ++reported;
        ::close(pipeFds[0]);
        return reported;
    }

    fs::path root_;
};

TEST_F(StarRewardKillTest, AKilledCommitIsNeitherPaidTwiceNorLost) {
    int startCoins = 0;
    int startHints = 0;
    {
        Launch first(DataFolder(), SettingsFile());
        ASSERT_TRUE(first.Record().UserProfileDataClassToXml(false).Ok());
        first.Settings().Save();
        startCoins = first.Record()._FreeCoins;
        startHints = first.Record()._FreeHints;
    }
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> commits(kMinCommits, kMaxCommits);
    std::uniform_int_distribution<int> jitter(0, kMaxJitterMicroseconds);
    int reportedInAll = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(kSeed));
        const int commitsBefore = commits(random);
        reportedInAll += CommitAndKill(commitsBefore, jitter(random));

        // The next start-up: the record is loaded and the mark settled.
        Launch next(DataFolder(), SettingsFile());
        StarReward::SettlePending(next.Settings(), *next.profile);
        const int counted = next.Settings().GetInt(StarReward::kFillCountKey, 0);
        EXPECT_FALSE(next.Settings().HasKey(StarReward::kPendingKey));
        EXPECT_GE(counted, reportedInAll) << "a reported commit was lost";
        EXPECT_LE(counted, reportedInAll + round) << "at most the one in flight per kill counts";
        EXPECT_EQ(next.Record()._FreeCoins, startCoins + kReward.coins * counted)
            << counted << " fills counted";
        EXPECT_EQ(next.Record()._FreeHints, startHints + kReward.hints * counted);
        // What was settled is on disk, not only in memory.
        const UserProfileDataLoad disk =
            UserProfileData::LoadOrCreate(DataFolder(), next.Settings(), {});
        EXPECT_EQ(disk.record->_FreeCoins, next.Record()._FreeCoins);
        reportedInAll = counted;
    }
}

}  // namespace
