// What a save of the player's files costs, against its two parts done bare.
//
//   save:     the real save path: the record serialised, enciphered and written atomically
//             (temporary file, flush to disk, rename, folder flush), as every balance change
//             and level end does.
//   encipher: the cipher alone over the same clear text (no serialisation, no file).
//   bare:     the same cipher bytes written with std::ofstream over the file in place: no
//             flush to disk, no rename (what an unsafe save would cost).
//   atomic:   the same work as the save done bare: the record serialised to its XML text,
//             enciphered, and written with plain POSIX calls the way the atomic write does
//             (a new temporary file, write, flush to disk, close, rename over the file, flush
//             the folder), without the save's checks, fault hooks and result reporting.
//
// Two sizes (the argument): 0 is a typical record alone (a player some way into the game,
// about 2 KB of XML). 5000 is that record plus "LevelData.xml" with 5,000 level rows. The
// record itself holds no level rows, whatever the player's progress; the rows live in the
// level progress file, which the level end saves right after the record, so the honest
// "record with 5,000 rows" is both files saved together. Each side then covers both files.
//
// SaveVsParts runs the four sides in turn on every iteration and reports their mean times and
// the ratios save/encipher, save/bare and save/atomic (the like-for-like one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "BenchTempFolder.h"
#include "engine/FileSystem.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "profile/XmlToClass.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::FileSystem;

constexpr const char* kProgressFile = "LevelData.xml";

// A player some way in: a dozen owned items of each kind, names, duel results, consent set.
UserProfileData TypicalRecord(const fs::path& folder) {
    UserProfileData record;
    record.SetDataFolder(folder);
    for (int id = 1; id <= 12; ++id) {
        record._EnablePattern.push_back(std::to_string(id));
        record._EnableColor.push_back(std::to_string(id));
        record._EnableAvatar.push_back(std::to_string(id));
    }
    record._UserName = "Guest482913";
    record._UserNickName = "Spotter";
    record._AdvertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    record._PushNotificationId = std::string(152, 'p');
    record._CompletedAchievementIds = "1;2;3;5;8;13";
    record._TotalMultiplayerWon = 31;
    record._TotalMultiplayerLost = 17;
    record._UserRank = 14;
    record._LastUnlockChapter = 9;
    record._LastUnlockClassicLevel = 212;
    record._LastUnlockFunLevel = 40;
    // assign, not = "3": GCC 12 misreports -Wrestrict on a one-letter literal at -O3.
    record.PrivacyPolicyVersion.assign(1, '3');
    record.GDPR_user = true;
    return record;
}

// The progress document as the progress manager keeps it: the template's root with one
// `Levels` row per level, attributes in the order rows are written.
pugi::xml_document ProgressDocument(int rows) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("LevelData");
    for (int level = 1; level <= rows; ++level) {
        pugi::xml_node row = root.append_child("Levels");
        const bool done = level % 7 != 0;
        row.append_attribute("LevelNo").set_value(std::to_string(level).c_str());
        row.append_attribute("LevelRetryCount").set_value(std::to_string(level % 4).c_str());
        row.append_attribute("LevelCompleted").set_value(done ? "True" : "False");
        row.append_attribute("NightModePlayed").set_value(level % 3 == 0 ? "True" : "False");
        row.append_attribute("SpeedModePlayed").set_value(level % 5 == 0 ? "True" : "False");
        row.append_attribute("RobotModePlayed").set_value("False");
        row.append_attribute("DifferencesDone").set_value(level % 10 == 0 ? "d1,d4" : "");
        row.append_attribute("IsUpdatesInAWS").set_value(done ? "True" : "False");
    }
    return document;
}

// The two files of one size, with what the bare sides need precomputed.
class Files {
  public:
    Files(const fs::path& folder, int rows) : record_(TypicalRecord(folder)), rows_(rows) {
        XMLParser::SetFolders(folder, folder);
        recordClear_ = XmlToClass::ClassToText(record_);
        recordCipher_ = DataEncryptor::Encrypt(recordClear_).value;
        bareRecord_ = folder / "bare-UserData.xml";
        if (rows_ > 0) {
            progress_ = ProgressDocument(rows_);
            progressClear_ = XMLParser::DocumentText(progress_);
            progressCipher_ = DataEncryptor::Encrypt(progressClear_).value;
            bareProgress_ = folder / "bare-LevelData.xml";
        }
    }
    ~Files() { XMLParser::SetFolders({}, {}); }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // Each save changes the balance, as a real one does.
    bool Save() {
        ++record_._TotalCoins;
        bool ok = record_.UserProfileDataClassToXml(false).Ok();
        if (rows_ > 0)
            ok = XMLParser::SaveXML(progress_, kProgressFile, true).Ok() && ok;
        return ok;
    }
    std::size_t Encipher() const {
        std::size_t length = DataEncryptor::Encrypt(recordClear_).value.size();
        if (rows_ > 0)
            length += DataEncryptor::Encrypt(progressClear_).value.size();
        return length;
    }
    bool BareWrite() const {
        bool ok = WriteInPlace(bareRecord_, recordCipher_);
        if (rows_ > 0)
            ok = WriteInPlace(bareProgress_, progressCipher_) && ok;
        return ok;
    }
    bool BareAtomicSave() {
        ++record_._TotalCoins;
        bool ok = WriteAtomically(bareRecord_,
                                  DataEncryptor::Encrypt(XmlToClass::ClassToText(record_)).value);
        if (rows_ > 0)
            ok =
                WriteAtomically(bareProgress_,
                                DataEncryptor::Encrypt(XMLParser::DocumentText(progress_)).value) &&
                ok;
        return ok;
    }
    std::size_t StoredBytes() const { return recordCipher_.size() + progressCipher_.size(); }

  private:
    static bool WriteAtomically(const fs::path& path, const std::string& bytes) {
        const fs::path temp = path.parent_path() / ("." + path.filename().native() + ".tmp");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
        const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return ok;
    }
    static bool WriteInPlace(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

    UserProfileData record_;
    int rows_;
    pugi::xml_document progress_;
    std::string recordClear_;
    std::string recordCipher_;
    std::string progressClear_;
    std::string progressCipher_;
    fs::path bareRecord_;
    fs::path bareProgress_;
};

void Finish(benchmark::State& state, const Files& files) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.StoredBytes()));
    state.counters["stored_bytes"] = static_cast<double>(files.StoredBytes());
}

void Save(benchmark::State& state) {
    BenchTempFolder folder;
    Files files(folder.Path(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!files.Save())
            state.SkipWithError("a save failed");
    Finish(state, files);
}

void Encipher(benchmark::State& state) {
    BenchTempFolder folder;
    Files files(folder.Path(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(files.Encipher());
    Finish(state, files);
}

void BareWrite(benchmark::State& state) {
    BenchTempFolder folder;
    Files files(folder.Path(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!files.BareWrite())
            state.SkipWithError("a bare write failed");
    Finish(state, files);
}

void SaveVsParts(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchTempFolder folder;
    Files files(folder.Path(), static_cast<int>(state.range(0)));
    double saveSeconds = 0;
    double encipherSeconds = 0;
    double bareSeconds = 0;
    double atomicSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool saved = files.Save();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(files.Encipher());
        const auto t2 = Clock::now();
        const bool written = files.BareWrite();
        const auto t3 = Clock::now();
        const bool atomic = files.BareAtomicSave();
        const auto t4 = Clock::now();
        if (!saved || !written || !atomic)
            state.SkipWithError("a write failed");
        saveSeconds += std::chrono::duration<double>(t1 - t0).count();
        encipherSeconds += std::chrono::duration<double>(t2 - t1).count();
        bareSeconds += std::chrono::duration<double>(t3 - t2).count();
        atomicSeconds += std::chrono::duration<double>(t4 - t3).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["save_us"] = saveSeconds / rounds * 1e6;
    state.counters["encipher_us"] = encipherSeconds / rounds * 1e6;
    state.counters["bare_us"] = bareSeconds / rounds * 1e6;
    state.counters["save_per_encipher"] = encipherSeconds > 0 ? saveSeconds / encipherSeconds : 0;
    state.counters["save_per_bare"] = bareSeconds > 0 ? saveSeconds / bareSeconds : 0;
    state.counters["atomic_us"] = atomicSeconds / rounds * 1e6;
    state.counters["save_per_atomic"] = atomicSeconds > 0 ? saveSeconds / atomicSeconds : 0;
    state.counters["stored_bytes"] = static_cast<double>(files.StoredBytes());
}

BENCHMARK(Save)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Encipher)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareWrite)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveVsParts)->Arg(0)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
