// Loading one level for play (read and decode the background and every patch variant, parse
// the layer document, choose the variants, place the patches into the four holders) against
// reading and decoding the same pictures alone. The goal is a load within 1.2x of the decode;
// BM_LoadLevelAgainstDecode gives that ratio from pairs timed in the same iteration.
//
// The level and the load are BenchLevel.h's (a synthetic level of 10 differences in three
// variants, or the generated level SPOTDIFF_LEVEL_DIR and SPOTDIFF_BENCH_LEVEL name).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "BenchClock.h"
#include "BenchLevel.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "game/GameWiring.h"
#include "profile/LevelSelection.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

using benchlevel::BenchLevel;
using benchlevel::Level;

constexpr int kWanted = 7;

void BM_DecodePicturesOnly(benchmark::State& state) {
    const BenchLevel& level = Level();
    for (auto _ : state) {
        for (const fs::path& file : level.pictures) {
            auto bytes = engine::FileSystem::ReadBytes(file);
            auto decoded = engine::ImageCodec::Decode(bytes.value, file.stem().string());
            benchmark::DoNotOptimize(decoded.value);
        }
    }
    state.counters["pictures"] = static_cast<double>(level.pictures.size());
}

void BM_LoadLevelForPlay(benchmark::State& state) {
    const BenchLevel& level = Level();
    WireGameFolders();
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    AssetBundleManager* loader = benchlevel::PrepareLoader(level);

    std::size_t placed = 0;
    for (auto _ : state) {
        // A fresh screen per level, as the game makes one.
        Gameplay* screen = benchlevel::BareScreen();
        placed =
            static_cast<std::size_t>(benchlevel::LoadContent(*screen, *loader, level, kWanted));
        engine::Object::Destroy(screen->gameObject());
    }
    LevelSelection::SelectLevel(nullptr);
    state.counters["placed"] = static_cast<double>(placed);
}

void DecodePictures(const BenchLevel& level) {
    for (const fs::path& file : level.pictures) {
        auto bytes = engine::FileSystem::ReadBytes(file);
        auto decoded = engine::ImageCodec::Decode(bytes.value, file.stem().string());
        benchmark::DoNotOptimize(decoded.value);
    }
}

// Each iteration loads the level for play, then decodes its pictures alone, timed apart; the
// ratio comes from the pairs.
void BM_LoadLevelAgainstDecode(benchmark::State& state) {
    const BenchLevel& level = Level();
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    AssetBundleManager* loader = benchlevel::PrepareLoader(level);

    double loadSeconds = 0.0;
    double decodeSeconds = 0.0;
    std::size_t placed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Gameplay* screen = benchlevel::BareScreen();
        placed =
            static_cast<std::size_t>(benchlevel::LoadContent(*screen, *loader, level, kWanted));
        const double load = SecondsSince(start);
        engine::Object::Destroy(screen->gameObject());

        start = std::chrono::steady_clock::now();
        DecodePictures(level);
        decodeSeconds += SecondsSince(start);
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    LevelSelection::SelectLevel(nullptr);
    const auto n = static_cast<double>(state.iterations());
    state.counters["placed"] = static_cast<double>(placed);
    state.counters["load_ms"] = loadSeconds / n * 1e3;
    state.counters["decode_ms"] = decodeSeconds / n * 1e3;
    state.counters["ratio"] = decodeSeconds > 0.0 ? loadSeconds / decodeSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_DecodePicturesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelForPlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelAgainstDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
