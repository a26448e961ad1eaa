// One frame's update of a behaviour tree against a bare virtual visit of as many heap nodes,
// and a template clone against as many bare node allocations.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"

namespace {

using engine::Behaviour;
using engine::Engine;
using engine::GameObject;
using engine::ObjectWorld;

constexpr int kTreeSize = 2000;
constexpr int kTemplateSize = 200;

struct Tick : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Node {
    virtual ~Node() = default;
    virtual void Visit() {}
    std::vector<std::unique_ptr<Node>> children;
};

struct Leaf : Node {
    int ticks = 0;
    void Visit() override { ++ticks; }
};

// Builds `count` objects as a tree of rows: `count / width` rows of `width` children each.
void BuildTree(GameObject* root, int count, int width) {
    GameObject* row = nullptr;
    for (int i = 0; i < count - 1; ++i) {
        if (i % width == 0)
            row = GameObject::Create("row" + std::to_string(i / width), root);
        else
            GameObject::Create("item" + std::to_string(i), row);
    }
}

void BM_UpdateBehaviourTree(benchmark::State& state) {
    Engine engine;
    ObjectWorld world(engine);
    GameObject* root = GameObject::Create("root");
    BuildTree(root, kTreeSize, 20);
    world.VisitObjects([](GameObject& o) {
        o.AddComponent<Tick>();
        return false;
    });
    world.RunUpdatePhase();  // runs the Starts once
    for (auto _ : state)
        world.RunUpdatePhase();
    state.SetItemsProcessed(state.iterations() * kTreeSize);
}
BENCHMARK(BM_UpdateBehaviourTree);

void BM_BareVirtualVisit(benchmark::State& state) {
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.reserve(kTreeSize);
    for (int i = 0; i < kTreeSize; ++i)
        nodes.push_back(std::make_unique<Leaf>());
    for (auto _ : state) {
        for (auto& node : nodes)
            node->Visit();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTreeSize);
}
BENCHMARK(BM_BareVirtualVisit);

void BM_InstantiateTemplate(benchmark::State& state) {
    Engine engine;
    ObjectWorld world(engine);
    world.Components().Register<Tick>("Tick");
    GameObject* templ = GameObject::Create("Template");
    templ->SetActive(false);
    BuildTree(templ, kTemplateSize, 10);
    world.VisitObjects([](GameObject& o) {
        o.AddComponent<Tick>();
        return false;
    });
    GameObject* parent = GameObject::Create("parent");
    for (auto _ : state) {
        GameObject* clone = ObjectWorld::Current()->Instantiate(*templ, parent);
        benchmark::DoNotOptimize(clone);
        state.PauseTiming();
        world.Destroy(*clone);
        world.ReleaseDestroyed();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTemplateSize);
}
BENCHMARK(BM_InstantiateTemplate);

void BM_BareNodeAllocations(benchmark::State& state) {
    for (auto _ : state) {
        auto root = std::make_unique<Node>();
        Node* row = nullptr;
        for (int i = 0; i < kTemplateSize - 1; ++i) {
            if (i % 10 == 0) {
                root->children.push_back(std::make_unique<Node>());
                row = root->children.back().get();
            } else {
                row->children.push_back(std::make_unique<Leaf>());
            }
        }
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTemplateSize);
}
BENCHMARK(BM_BareNodeAllocations);

}  // namespace

BENCHMARK_MAIN();
