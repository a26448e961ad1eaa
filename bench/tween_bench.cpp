// Cost of advancing value animations against the bare work they stand for.
//
// Both loops move N floats along an eased curve once per frame and store them in a vector.
// The animation loop goes through TweenManager (timing, loop handling, the type-erased
// setter); the bare loop only evaluates the same ease and writes. Both run in each
// iteration, timed apart; the ratio of the pairs is the "ratio" counter; the goal is at most 3.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "engine/Clock.h"
#include "engine/Ease.h"
#include "engine/TweenManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough that no animation ends while the benchmark runs.
constexpr double kDuration = 1.0e6;

// Each iteration advances N tweens one frame, then runs the bare ease evaluations and writes
// for as many values, timed apart; the ratio comes from the pairs.
void BM_TweenAdvanceAgainstBare(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> bareValues(n, 0.0f);
    std::vector<double> elapsed(n, 0.0);
    std::vector<float> from(n);
    std::vector<float> to(n);
    for (std::size_t i = 0; i < n; ++i) {
        from[i] = static_cast<float>(i);
        to[i] = static_cast<float>(i) + 100.0f;
        elapsed[i] = static_cast<double>(i % 97) * 1000.0;  // spread along the curve
    }
    engine::Ease ease = engine::Ease::OutQuad;
    benchmark::DoNotOptimize(ease);

    engine::ManualClock clock;
    engine::TweenManager tweens(clock);
    tweens.SetCapacity(static_cast<int>(n), 0);
    std::vector<float> values(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = static_cast<float>(i);
        tweens
            .To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
                static_cast<float>(i) + 100.0f, kDuration)
            .SetEase(engine::Ease::OutQuad);
    }
    // The first frame starts every animation (reads the start values); measure the steady
    // state after it.
    clock.BeginFrame(kFrame);
    tweens.Advance();

    double tweenSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        clock.BeginFrame(kFrame);
        tweens.Advance();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        const double tween = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < n; ++i) {
            elapsed[i] += kFrame;
            const auto t = static_cast<float>(elapsed[i] / kDuration);
            bareValues[i] = from[i] + (to[i] - from[i]) * engine::Evaluate(ease, t);
        }
        benchmark::DoNotOptimize(bareValues.data());
        benchmark::ClobberMemory();
        bareSeconds += SecondsSince(start);
        tweenSeconds += tween;
        state.SetIterationTime(tween);
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["tween_ns"] = tweenSeconds / rounds * 1e9;
    state.counters["bare_ns"] = bareSeconds / rounds * 1e9;
    state.counters["ratio"] = bareSeconds > 0.0 ? tweenSeconds / bareSeconds : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_TweenAdvanceAgainstBare)->Arg(1000)->Arg(10000)->UseManualTime();

BENCHMARK_MAIN();
