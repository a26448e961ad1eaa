// Building the level index of 1,300 levels at start-up (the progress file of 1,300 rows read
// again, the built-in levels named, 1,250 content folders listed and named, chapters set and the
// complete chapters counted) against listing the same content folders alone. The goal is a
// build within 3x of the listing; BM_IndexAgainstListing gives that ratio from pairs timed in
// the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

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

std::size_t ListFolders(const fs::path& root) {
    return FileSystem::ListFolders(root, engine::ListOrder::ByName).value.size();
}

void BM_ListContentFoldersOnly(benchmark::State& state) {
    const IndexData data;
    std::size_t folders = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(folders = ListFolders(data.ContentRoot()));
    state.counters["folders"] = static_cast<double>(folders);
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

// Each iteration builds the index, then lists the folders alone, timed apart; the ratio comes
// from the pairs.
void BM_IndexAgainstListing(benchmark::State& state) {
    const IndexData data;
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    AssetBundleManager* loader = PrepareManagers();
    double buildSeconds = 0.0;
    double listSeconds = 0.0;
    std::size_t entries = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        entries = BuildIndex(*loader);
        const double build = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ListFolders(data.ContentRoot()));
        listSeconds += SecondsSince(start);
        buildSeconds += build;
        state.SetIterationTime(build);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["build_ms"] = buildSeconds / n * 1e3;
    state.counters["list_ms"] = listSeconds / n * 1e3;
    state.counters["ratio"] = listSeconds > 0.0 ? buildSeconds / listSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_ListContentFoldersOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevelIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexAgainstListing)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
