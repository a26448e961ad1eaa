// Hit test of one screen point over a window tree of a typical size, and one frame's layout
// pass over a scrolling list of rows.
#include <string>

#include <benchmark/benchmark.h>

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
    for (auto _ : state)
        benchmark::DoNotOptimize(events.RaycastTopmost({320, 568}));
    state.counters["objects"] = static_cast<double>(world.LiveObjectCount());
}
BENCHMARK(BM_RaycastTopmost)->Arg(5)->Arg(20)->Arg(60);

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
