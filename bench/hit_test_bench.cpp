// Hit tests over a stack of windows of a typical size, against a floor doing the same work,
// and one frame's layout pass over a scrolling list of rows.
//
// The floor: the screen rectangles of the same graphics the hit test considers (every row
// image and icon that takes hits), worked out once beforehand into a plain array in the hit
// test's order, top-most first (BenchHitFloor.h), and searched from the top until one holds
// the point. That is the least a hit test can cost on a changing tree that keeps what it can:
// each rectangle above the hit must be tested at least once, with no tree walked, no matrix
// multiplied, no component looked at. BM_RaycastTopmost times the engine and the floor in the
// same iteration, 64 hit tests a half, at a point beside the rows that nothing holds (every
// rectangle is tested) and at a point on a row (the top-most window's icon is found first).
// BM_RaycastAfterMove is the engine alone when a row moves before each hit test, so the kept list
// is built anew each time, as during an animation: no floor keeps less.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchHitFloor.h"

#include "engine/Canvas.h"
#include "engine/ContentSizeFitter.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutGroup.h"
#include "engine/LayoutPass.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"

namespace {

using namespace engine;

// `windows` canvases of `rows` rows, each row an image with a label and an icon.
void BuildWindows(int windows, int rows) {
    for (int w = 0; w < windows; ++w) {
        GameObject* window = GameObject::Create("Window" + std::to_string(w));
        window->AddComponent<Canvas>()->SetSortingOrder(w % 3);
        window->AddComponent<GraphicRaycaster>();
        for (int r = 0; r < rows; ++r) {
            GameObject* row = GameObject::Create("Row" + std::to_string(r), window);
            row->rect().SetSizeDelta({600, 80});
            row->rect().SetAnchoredPosition({0, static_cast<float>(r * 90 - 400)});
            row->AddComponent<Image>();
            GameObject* label = GameObject::Create("Label", row);
            label->AddComponent<Text>()->SetRaycastTarget(false);
            GameObject::Create("Icon", row)->AddComponent<Image>();
        }
    }
}

void BM_RaycastTopmost(benchmark::State& state) {
    Engine engine;
    ObjectWorld world(engine);
    Input input(engine);
    EventSystem events(world, input);
    BuildWindows(static_cast<int>(state.range(0)), 10);
    benchhit::FloorList floor;
    floor.Gather(world);
    const Vector2 point = state.range(1) == 0 ? Vector2{10, 568} : Vector2{320, 528};
    if (events.RaycastTopmost(point).object.Get() != floor.Top(point)) {
        state.SkipWithError("the floor and the hit test differ");
        return;
    }
    // Each half times a batch, so the clock's own cost stays out of the ratio.
    constexpr int kBatch = 64;
    double engineSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(events.RaycastTopmost(point));
        const double hit = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            Vector2 p = point;
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(floor.Top(p));
        }
        floorSeconds += SecondsSince(start);
        engineSeconds += hit;
        state.SetIterationTime(hit);
    }
    const double n = static_cast<double>(state.iterations()) * kBatch;
    state.counters["hit_ns"] = engineSeconds / n * 1e9;
    state.counters["floor_ns"] = floorSeconds / n * 1e9;
    state.counters["ratio"] = floorSeconds > 0.0 ? engineSeconds / floorSeconds : 0.0;
    state.counters["objects"] = static_cast<double>(world.LiveObjectCount());
    state.counters["graphics"] = static_cast<double>(floor.entries.size());
}
// Windows; 0: beside the rows, 1: on a row.
BENCHMARK(BM_RaycastTopmost)
    ->ArgsProduct({{5, 20, 60}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

void BM_RaycastAfterMove(benchmark::State& state) {
    Engine engine;
    ObjectWorld world(engine);
    Input input(engine);
    EventSystem events(world, input);
    BuildWindows(static_cast<int>(state.range(0)), 10);
    GameObject* row = GameObject::Find("Window0/Row0");
    float x = 0.0f;
    for (auto _ : state) {
        x = x == 0.0f ? 1.0f : 0.0f;
        row->rect().SetAnchoredPosition({x, -400});
        benchmark::DoNotOptimize(events.RaycastTopmost({320, 568}));
    }
    state.counters["objects"] = static_cast<double>(world.LiveObjectCount());
}
BENCHMARK(BM_RaycastAfterMove)->Arg(5)->Arg(20)->Arg(60);

void BM_LayoutPass(benchmark::State& state) {
    Engine engine;
    ObjectWorld world(engine);
    GameObject* content = GameObject::Create("Content");
    content->AddComponent<LayoutGroup>()->SetSpacing(4);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    for (int r = 0; r < state.range(0); ++r) {
        GameObject* row = GameObject::Create("Row", content);
        row->AddComponent<LayoutGroup>()->SetDirection(LayoutGroup::Direction::Horizontal);
        row->AddComponent<ContentSizeFitter>()->SetVerticalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        for (int c = 0; c < 4; ++c)
            GameObject::Create("Cell", row)->rect().SetSizeDelta({50, 60});
    }
    for (auto _ : state)
        LayoutPass::RunNow(world);
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LayoutPass)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
