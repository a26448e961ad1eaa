// Cost of dispatching due delayed calls, against a bare loop calling the same callables.
//
// Each iteration schedules N zero-delay calls on one owner (untimed), times the one
// Engine::Step that runs them, then times a bare loop over the same std::function objects.
// Both are measured in the same iteration so that load on the machine affects them alike.
// The reported time is the Step; the counters give both per-call costs and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/DelayedCalls.h"
#include "engine/Engine.h"
#include "engine/Owner.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DispatchAgainstBareLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::Engine engine;
    engine::Owner owner;
    std::uint64_t counter = 0;
    const std::vector<std::function<void()>> callables(count, [&counter] { ++counter; });

    double dispatchSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        for (const auto& callable : callables)
            owner.Invoke("tick", 0.0, callable);
        auto start = std::chrono::steady_clock::now();
        engine.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
        const double dispatch = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        for (const auto& callable : callables)
            callable();
        benchmark::ClobberMemory();
        bareSeconds += SecondsSince(start);

        dispatchSeconds += dispatch;
        state.SetIterationTime(dispatch);
    }

    const auto iterations = static_cast<std::uint64_t>(state.iterations());
    if (counter != 2 * iterations * count || engine.Invokes().PendingCount() != 0) {
        state.SkipWithError("not every scheduled call ran exactly once");
        return;
    }
    const double calls = static_cast<double>(iterations * count);
    state.counters["dispatch_ns_per_call"] = dispatchSeconds / calls * 1e9;
    state.counters["bare_ns_per_call"] = bareSeconds / calls * 1e9;
    state.counters["ratio"] = bareSeconds > 0.0 ? dispatchSeconds / bareSeconds : 0.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(DispatchAgainstBareLoop)->Arg(1000)->Arg(10000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
