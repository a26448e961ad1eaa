// Building the level index of 1,300 levels at start-up (the progress file of 1,300 rows read
// again, the built-in levels named, 1,250 content folders listed and named, chapters set and the
// complete chapters counted) against its floor: the least the same inputs cost to take in, with
// nothing built from them. The floor lists the content folder's sub-folders with
// opendir/readdir (the entry type as the listing gives it) and sorts their names, reads the
// progress file with one open/read and deciphers it as it is stored (Base64 decoded by
// OpenSSL's block decoder, AES-256-ECB undone by OpenSSL) without looking at the clear text.
// What the build adds is parsing that text and making the entries. The goal is a build within
// 1.2x of the floor; BM_IndexAgainstFloor gives that ratio from pairs timed in the same
// iteration.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BenchClock.h"
#include "BenchTempFolder.h"
#include "chapters/AssetBundleManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "profile/UserDataManager.h"
#include "profile/XMLParser.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

constexpr int kLevels = 1300;

// A data folder with a progress row per level and a content folder per level from 51 on,
// every sixth one tagged as the writers name them.
class IndexData {
  public:
    IndexData() {
        const fs::path& data = folder_.Path();
        XMLParser::SetFolders(data, data);
        pugi::xml_document progress;
        pugi::xml_node root = progress.append_child("LevelData");
        for (int level = 1; level <= kLevels; ++level) {
            pugi::xml_node row = root.append_child("Levels");
            row.append_attribute("LevelNo").set_value(std::to_string(level).c_str());
            row.append_attribute("LevelRetryCount").set_value(std::to_string(level % 4).c_str());
            row.append_attribute("LevelCompleted").set_value(level < kLevels ? "True" : "False");
            row.append_attribute("NightModePlayed").set_value("False");
            row.append_attribute("SpeedModePlayed").set_value("False");
            row.append_attribute("RobotModePlayed").set_value("False");
            row.append_attribute("DifferencesDone").set_value("");
            row.append_attribute("IsUpdatesInAWS").set_value("True");
        }
        if (const auto saved = XMLParser::SaveXML(progress, "LevelData.xml", true); !saved)
            std::fprintf(stderr, "%s\n", saved.message.c_str());
        for (int level = 51; level <= kLevels; ++level) {
            const std::string name = std::to_string(level) + (level % 6 == 0 ? "_nm_H" : "");
            FileSystem::CreateFolder(data / "LevelData" / name / "pictures");
        }
    }
    ~IndexData() { XMLParser::SetFolders({}, {}); }
    IndexData(const IndexData&) = delete;
    IndexData& operator=(const IndexData&) = delete;

    fs::path ContentRoot() const { return folder_.Path() / "LevelData"; }
    fs::path ProgressFile() const { return folder_.Path() / "LevelData.xml"; }

  private:
    BenchTempFolder folder_;
};

// The content manager and the progress manager over the data, with the player at the last
// level; no frame runs, so neither starts by itself.
AssetBundleManager* PrepareManagers() {
    auto* manager = engine::GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
    manager->neighbours().lastUnlockClassicLevel = [] { return kLevels; };
    manager->neighbours().lastUnlockFunLevel = [] { return 1; };
    AssetBundleManager* loader = AssetBundleManager::Instance();
    loader->dataFolder = XMLParser::DataFolder();
    return loader;
}

// One launch's build: the entries start new, as at start-up.
std::size_t BuildIndex(AssetBundleManager& loader) {
    UserDataManager::LevelList& index = UserDataManager::Existing()->levelDataList();
    index.clear();
    loader.LoadDataFromBundleAndStorage(true);
    return index.size();
}

// The key every install's files are written under unless one is configured
// (profile/DataEncryptor.cpp); the bench configures none.
constexpr char kStoredDataKey[] = "73914052861739405218639027451863";

// The sub-folders of `root` by name, sorted, as one readdir walk gives them.
std::vector<std::string> ListFolders(const fs::path& root) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(root.c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (entry->d_type == DT_DIR && name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// The progress file's clear text as bytes: read whole, Base64 decoded, deciphered.
std::size_t DecipherProgress(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    std::vector<unsigned char> stored(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < stored.size()) {
        const ssize_t n = ::read(fd, stored.data() + got, stored.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::size_t padding = 0;
    while (padding < 2 && padding < got && stored[got - 1 - padding] == '=')
        ++padding;
    std::vector<unsigned char> cipher(got / 4 * 3 + 1);
    const int decoded = EVP_DecodeBlock(cipher.data(), stored.data(), static_cast<int>(got));
    const int cipherLength = decoded - static_cast<int>(padding);
    std::vector<unsigned char> clear(static_cast<std::size_t>(std::max(cipherLength, 0)) + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(kStoredDataKey), nullptr);
    int written = 0;
    int tail = 0;
    EVP_DecryptUpdate(context, clear.data(), &written, cipher.data(), cipherLength);
    EVP_DecryptFinal_ex(context, clear.data() + written, &tail);
    EVP_CIPHER_CTX_free(context);
    benchmark::DoNotOptimize(clear.data());
    return static_cast<std::size_t>(written + tail);
}

// The floor's work for one launch.
std::size_t TakeInputs(const IndexData& data) {
    const std::size_t folders = ListFolders(data.ContentRoot()).size();
    return folders + DecipherProgress(data.ProgressFile());
}

void BM_Floor(benchmark::State& state) {
    const IndexData data;
    std::size_t folders = 0;
    std::size_t clearBytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(folders = ListFolders(data.ContentRoot()).size());
        benchmark::DoNotOptimize(clearBytes = DecipherProgress(data.ProgressFile()));
    }
    state.counters["folders"] = static_cast<double>(folders);
    state.counters["clear_bytes"] = static_cast<double>(clearBytes);
}

void BM_BuildLevelIndex(benchmark::State& state) {
    const IndexData data;
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    AssetBundleManager* loader = PrepareManagers();
    std::size_t entries = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(entries = BuildIndex(*loader));
    state.counters["entries"] = static_cast<double>(entries);
}

// Each iteration builds the index, then takes in the floor's inputs alone, timed apart; the
// ratio comes from the pairs.
void BM_IndexAgainstFloor(benchmark::State& state) {
    const IndexData data;
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    AssetBundleManager* loader = PrepareManagers();
    double buildSeconds = 0.0;
    double floorSeconds = 0.0;
    std::size_t entries = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        entries = BuildIndex(*loader);
        const double build = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TakeInputs(data));
        floorSeconds += SecondsSince(start);
        buildSeconds += build;
        state.SetIterationTime(build);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["build_ms"] = buildSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = floorSeconds > 0.0 ? buildSeconds / floorSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevelIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
