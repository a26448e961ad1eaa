// Drawing one built-in level: composing its scene, rendering every variant of every
// difference and cutting the patches (no file output). Level 1 is a landscape, 2 a room and 3 a
// still life; 8 is a hard level with more differences.

#include <benchmark/benchmark.h>

#include "levelgen/LevelGenerator.h"

namespace {

void BM_GenerateLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tools::levelgen::LevelContent content = tools::levelgen::LevelGenerator::Generate(level);
        benchmark::DoNotOptimize(content.patches.data());
    }
}
BENCHMARK(BM_GenerateLevel)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
