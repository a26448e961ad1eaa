// Cost of advancing value animations against the bare work they stand for.
//
// Both loops move N floats along an eased curve once per frame and store them in a vector.
// The animation loop goes through TweenManager (timing, loop handling, the type-erased
// setter); the bare loop only evaluates the same ease and writes. The ratio of the two is
// printed after the runs; the goal is at most 3.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Ease.h"
#include "engine/TweenManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough that no animation ends while the benchmark runs.
constexpr double kDuration = 1.0e6;

void BM_BareEaseAndWrite(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n, 0.0f);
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
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            elapsed[i] += kFrame;
            const auto t = static_cast<float>(elapsed[i] / kDuration);
            values[i] = from[i] + (to[i] - from[i]) * engine::Evaluate(ease, t);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_TweenAdvance(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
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
    for (auto _ : state) {
        clock.BeginFrame(kFrame);
        tweens.Advance();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Console output plus, at the end, the ratio of each animation run to the bare run of the
// same N.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the mean stands for the run; without, the single iteration run.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                realTime_[name] = run.GetAdjustedRealTime();
                means_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !means_[name]) {
                realTime_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        for (const char* n : {"1000", "10000"}) {
            const auto tween = realTime_.find(std::string("BM_TweenAdvance/") + n);
            const auto bare = realTime_.find(std::string("BM_BareEaseAndWrite/") + n);
            if (tween == realTime_.end() || bare == realTime_.end() || bare->second <= 0.0)
                continue;
            std::printf("N=%-6s animations %10.1f ns/frame  bare %10.1f ns/frame  ratio %.2f\n", n,
                        tween->second, bare->second, tween->second / bare->second);
        }
    }

  private:
    std::map<std::string, double> realTime_;
    std::map<std::string, bool> means_;
};

}  // namespace

BENCHMARK(BM_BareEaseAndWrite)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TweenAdvance)->Arg(1000)->Arg(10000);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
