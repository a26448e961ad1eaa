// The player record survives the process dying in the middle of a save.
//
// A child process saves the record over and over, each save through the real save path
// (serialise, encipher, atomic write into the data folder), and reports every save that
// returned. The parent kills it with SIGKILL at seeded random moments, several rounds over the
// same folder, then loads the record the way start-up does. The load must give the balances of
// one whole save: the last one reported, or the one in flight when the kill came (its rename
// may have landed before the report). A torn or mixed record, a rebuilt profile, a clear-text
// record left on disk, or a temporary file taken for the record all fail; the load also
// sweeps away the temporary files the killed child left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/FileSystem.h"
#include "engine/MemorySettings.h"
#include "engine/Paths.h"
#include "frame/CustomiseData_Scriptable.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfileData.h"
#include "profile/XmlToClass.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

constexpr std::uint32_t kSeed = 0x5a7e5eed;
constexpr int kRounds = 8;
// Each round waits for this many reported saves (drawn in the range) before the jitter.
constexpr int kMinSaves = 1;
constexpr int kMaxSaves = 6;
constexpr int kMaxJitterMicroseconds = 1500;
// Owned-item lists long enough that a write takes several pages, so kills land inside them.
constexpr int kListLength = 300;
// The save number carried by a decoy temporary file: never written by the child.
constexpr int kDecoySave = 7'777'777;

// Every field the child changes carries the save number, so a record that mixes two saves
// shows as one whose fields disagree.
void Stamp(UserProfileData& record, int save) {
    record._TotalCoins = 100 + save;
    record._FreeCoins = 100 + save;
    record._SpentCoins = save;
    record._TotalHints = 7 + save;
    record._FreeHints = 7 + save;
    record._SpentHints = save;
    record._UserNickName = "save-" + std::to_string(save);
    record._EnablePattern.assign(kListLength, std::to_string(save));
}

// The save number when every stamped field agrees on one; nothing otherwise.
std::optional<int> SaveNumberOf(const UserProfileData& record) {
    const int save = record._SpentCoins;
    bool whole = record._TotalCoins == 100 + save && record._FreeCoins == 100 + save &&
                 record._TotalHints == 7 + save && record._FreeHints == 7 + save &&
                 record._SpentHints == save &&
                 record._UserNickName == "save-" + std::to_string(save) &&
                 record._EnablePattern.size() == static_cast<std::size_t>(kListLength);
    for (const std::string& item : record._EnablePattern)
        whole = whole && item == std::to_string(save);
    return whole ? std::optional<int>(save) : std::nullopt;
}

// The child's whole life: save, report, repeat, until killed. Never returns into the test.
[[noreturn]] void SaveUntilKilled(const fs::path& dataFolder, int firstSave, int reportFd) {
    UserProfileData record;
    record.SetDataFolder(dataFolder);
    for (int save = firstSave;; ++save) {
        Stamp(record, save);
        if (!record.UserProfileDataClassToXml(true))
            ::_exit(3);
        if (::write(reportFd, &save, sizeof save) != static_cast<ssize_t>(sizeof save))
            ::_exit(4);
    }
}

// One reported save number from the pipe; nothing at its end (the child is gone).
std::optional<int> ReadReport(int fd) {
    int save = 0;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&save);
    while (got < sizeof save) {
        const ssize_t n = ::read(fd, bytes + got, sizeof save - got);
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return save;
}

class SaveCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "savecrash-").value;
        ASSERT_FALSE(root_.empty());
        paths_.emplace(engine::Paths::ForTest(root_));
        ASSERT_TRUE(FileSystem::FolderExists(DataFolder()));
    }
    void TearDown() override {
        paths_.reset();
        FileSystem::DeleteFolder(root_);
    }

    const fs::path& DataFolder() const { return paths_->Data(); }
    fs::path RecordFile() const {
        return DataFolder() / std::string(UserProfileData::kFileNameWithExtension);
    }

    // A complete, enciphered record under a temporary file's name, as a save killed just
    // before its rename leaves it: a loader that "recovers" temporaries would pick it up.
    void PlantDecoy(int round) {
        UserProfileData decoy;
        Stamp(decoy, kDecoySave);
        const std::string text = DataEncryptor::Encrypt(XmlToClass::ClassToText(decoy)).value;
        const fs::path name =
            DataFolder() / ("." + std::string(UserProfileData::kFileNameWithExtension) + ".tmp-1-" +
                            std::to_string(round));
        ASSERT_TRUE(FileSystem::WriteText(name, text).Ok());
    }

    // Runs the saving child until the kill; returns the last save it reported.
    int SaveAndKill(int firstSave, int savesBeforeJitter, int jitterMicroseconds) {
        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveUntilKilled(DataFolder(), firstSave, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        EXPECT_GT(child, 0) << "fork failed";
        int last = firstSave - 1;
        for (int seen = 0; child > 0 && seen < savesBeforeJitter; ++seen) {
            const std::optional<int> report = ReadReport(pipeFds[0]);
            if (!report)
                break;  // the child died on its own; its status says why
            last = *report;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(jitterMicroseconds));
        int status = 0;
        if (child > 0) {
            ::kill(child, SIGKILL);
            EXPECT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the saving child ended by itself, exit code "
                << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                << " (3: a save failed, 4: its report failed)";
        }
        while (const std::optional<int> report = ReadReport(pipeFds[0]))
            last = *report;
        ::close(pipeFds[0]);
        return last;
    }

    int StrayTemporaries() const {
        int count = 0;
        const std::string prefix =
            "." + std::string(UserProfileData::kFileNameWithExtension) + ".tmp-";
        for (const fs::path& file : FileSystem::ListFiles(DataFolder()).value) {
            const std::string name = file.filename().string();
            count += name.starts_with(prefix) && !name.starts_with(prefix + "1-") ? 1 : 0;
        }
        return count;
    }

    int Decoys() const {
        const std::string prefix =
            "." + std::string(UserProfileData::kFileNameWithExtension) + ".tmp-1-";
        int count = 0;
        for (const fs::path& file : FileSystem::ListFiles(DataFolder()).value)
            count += file.filename().string().starts_with(prefix) ? 1 : 0;
        return count;
    }

    fs::path root_;
    std::optional<engine::Paths> paths_;
};

TEST_F(SaveCrashTest, KilledSavesLeaveOneWholeRecord) {
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> saves(kMinSaves, kMaxSaves);
    std::uniform_int_distribution<int> jitter(0, kMaxJitterMicroseconds);

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(kSeed));
        PlantDecoy(round);
        // Each round numbers its saves apart, so a record left by an earlier round shows too.
        const int firstSave = round * 100'000;
        const int savesBeforeJitter = saves(random);
        const int jitterMicroseconds = jitter(random);
        const int lastReported = SaveAndKill(firstSave, savesBeforeJitter, jitterMicroseconds);
        ASSERT_GE(lastReported, firstSave) << "the child reported no save before the kill";

        // Whatever the kill left at the record's own path is enciphered: no clear record on
        // the device, not even half-way through a save.
        const engine::Result<std::string, engine::FileError> stored =
            FileSystem::ReadText(RecordFile());
        ASSERT_TRUE(stored.Ok()) << stored.message;
        EXPECT_TRUE(DataEncryptor::IsCipherText(stored.value));

        engine::MemorySettings settings;
        settings.SetInt(UserProfileData::kEncryptorFlagKey, 1);
        const UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(DataFolder(), settings, CustomiseData_Scriptable{});
        ASSERT_FALSE(load.created) << "a new profile replaced the record: " << load.problem;
        EXPECT_EQ(load.problem, "");
        EXPECT_TRUE(load.movedAsideTo.empty());

        const std::optional<int> loaded = SaveNumberOf(*load.record);
        ASSERT_TRUE(loaded.has_value())
            << "the loaded record mixes saves: coins " << load.record->_TotalCoins << ", spent "
            << load.record->_SpentCoins;
        EXPECT_NE(*loaded, kDecoySave) << "a temporary file was taken for the record";
        EXPECT_TRUE(*loaded == lastReported || *loaded == lastReported + 1)
            << "loaded save " << *loaded << ", last reported " << lastReported;

        // The load swept what the killed child left; the decoys name a process that still
        // runs (process 1), so they stand for a save under way and stay.
        EXPECT_EQ(StrayTemporaries(), 0);
        EXPECT_EQ(Decoys(), round);
    }
}

}  // namespace
