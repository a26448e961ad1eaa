// Reading the named points of a layer document (NamedPoints::Parse) as the document grows: the
// reading is one pass over the text, so its cost per point stays flat (the complexity the
// benchmark fits is linear). No floor: the figure to watch is the fitted complexity.
#include <string>

#include <benchmark/benchmark.h>

#include "play/NamedPoints.h"

namespace {

std::string Document(int count) {
    std::string text = "{\"skins\": [";
    for (int i = 0; i < count; ++i)
        text += "{\"attachment\": \"p" + std::to_string(i) + "\" }, \"x\": " + std::to_string(i) +
                ", \"y\": " + std::to_string(-i) + ", \"w\": 1 },";
    return text;
}

void BM_ParseNamedPoints(benchmark::State& state) {
    const std::string text = Document(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(spotdiff::NamedPoints::Parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseNamedPoints)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
