// Cost of dispatching due delayed calls, against a bare loop doing the same work.
//
// Each iteration schedules N zero-delay calls on one owner (untimed), times the one
// Engine::Step that runs them, then times the bare loop. The bare loop does what the dispatch
// must do for each call besides finding it: ask the owner's life record whether the owner
// still exists and is active, call the std::function, and destroy it (the bare side's copies
// are made untimed, as the scheduling is). Both are measured in the same iteration so that
// load on the machine affects them alike. The reported time is the Step; the counters give
// both per-call costs and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "BenchClock.h"
#include "engine/DelayedCalls.h"
#include "engine/Engine.h"
#include "engine/Owner.h"
#include "engine/OwnerLife.h"

namespace {

void DispatchAgainstBareLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::Engine engine;
    engine::Owner owner;
    std::uint64_t counter = 0;
    const std::vector<std::function<void()>> callables(count, [&counter] { ++counter; });

    const engine::OwnerLife life;
    struct Pending {
        const engine::OwnerLife* owner;
        std::function<void()> call;
    };
    std::vector<Pending> pending;
    pending.reserve(count);

    double dispatchSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        for (const auto& callable : callables)
            pending.push_back({&life, callable});
        for (const auto& callable : callables)
            owner.Invoke("tick", 0.0, callable);
        auto start = std::chrono::steady_clock::now();
        engine.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
        const double dispatch = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        for (Pending& call : pending) {
            if (call.owner->alive && call.owner->active)
                call.call();
            call.call = nullptr;
        }
        pending.clear();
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
