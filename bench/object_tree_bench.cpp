// One frame's update of a behaviour tree against a bare virtual visit of as many heap nodes,
// and instantiating a window against a bare deep copy of the same tree data.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "BenchClock.h"
#include "engine/Behaviour.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"

namespace {

using engine::Behaviour;
using engine::Engine;
using engine::GameObject;
using engine::ObjectWorld;

// Both sides of the update benchmark and its items count use this one number, so the ratio
// compares equal amounts of work.
constexpr int kTreeSize = 2000;

// The override does a single increment, so the measured time is mostly what the engine spends on
// reaching each behaviour.
struct Tick : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Derived nodes are owned and deleted through Node pointers, which is why the destructor has to be
// virtual.
struct Node {
    virtual ~Node() = default;
    virtual void Visit() {}
    std::vector<std::unique_ptr<Node>> children;
};

// Does the same increment as Tick, so the two timed sides differ in how the call is reached and
// not in what it does.
struct Leaf : Node {
    int ticks = 0;
    void Visit() override { ++ticks; }
};

// Builds `count` objects as a tree of rows: `count / width` rows of `width` children each.
void BuildTree(GameObject* root, int count, int width) {
    // Null just until the first pass: 0 % width is 0, so a row exists before any item needs it as
    // a parent.
    GameObject* row = nullptr;
    // The root made by the caller counts as one of `count`, hence the minus one. With 2000 and 20,
    // i runs from 0 to 1998: the 100 multiples of 20 become rows and the other 1899 become items,
    // which with the root makes 2000. A row takes up one index itself, so a full row holds 19
    // items. The width must not be zero.
    for (int i = 0; i < count - 1; ++i) {
        if (i % width == 0)
            row = GameObject::Create("row" + std::to_string(i / width), root);
        else
            GameObject::Create("item" + std::to_string(i), row);
    }
}

// Each iteration runs one frame's update phase over the behaviour tree, then a bare virtual
// visit of as many heap nodes, timed apart; the ratio comes from the pairs.
void BM_UpdateBehaviourTreeAgainstBareVisit(benchmark::State& state) {
    // Declared before the world that is built on it, so it is destroyed after it.
    Engine engine;
    ObjectWorld world(engine);
    GameObject* root = GameObject::Create("root");
    BuildTree(root, kTreeSize, 20);
    // One Tick per visited object matches the one Leaf per bare node below.
    world.VisitObjects([](GameObject& o) {
        o.AddComponent<Tick>();
        return false;
    });
    // Done before the loop so that first-frame work stays out of the timed updates.
    world.RunUpdatePhase();  // runs the Starts once
    std::vector<std::unique_ptr<Node>> nodes;
    // Reserves the pointer array alone; each Leaf is still its own heap allocation, so the bare
    // visit also follows a pointer per node.
    nodes.reserve(kTreeSize);
    for (int i = 0; i < kTreeSize; ++i)
        nodes.push_back(std::make_unique<Leaf>());

    double updateSeconds = 0.0;
    double visitSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        world.RunUpdatePhase();
        // Read before `start` is set again for the second measurement, so neither side's time
        // includes the other's.
        const double update = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        for (auto& node : nodes)
            node->Visit();
        // Makes the compiler treat the tick writes as observed, so it can't drop the visits or
        // merge them across iterations. It comes before the clock is read so that the writes fall
        // within the timed span.
        benchmark::ClobberMemory();
        visitSeconds += SecondsSince(start);
        updateSeconds += update;
        // Just the update half is reported as the iteration's time; the visit shows up in the
        // counters.
        state.SetIterationTime(update);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["update_us"] = updateSeconds / n * 1e6;
    state.counters["visit_us"] = visitSeconds / n * 1e6;
    // A ratio of the two totals, not a mean of per-iteration ratios, so one odd iteration weighs
    // little. The guard avoids dividing by zero if the clock saw no time pass.
    state.counters["ratio"] = visitSeconds > 0.0 ? updateSeconds / visitSeconds : 0.0;
    state.SetItemsProcessed(state.iterations() * kTreeSize);
}
// Manual time makes the library use the SetIterationTime value; otherwise the bare visit would
// count in the reported time too.
BENCHMARK(BM_UpdateBehaviourTreeAgainstBareVisit)->UseManualTime();

// The window: a panel with 20 rows (a sliced row image each) of 9 items, alternately an icon
// and a label, a canvas group on every fifth row: 200 objects, 200 components.
GameObject* BuildWindow(GameObject* parent, const std::shared_ptr<engine::Sprite>& sprite) {
    GameObject* window = GameObject::Create("Window", parent);
    // Switched off before anything is added, so the whole tree is built under an inactive root.
    // ToData copies the flag as well.
    window->SetActive(false);
    window->rect().SetSizeDelta({600, 900});
    // The 20 rows and their 180 items, with the window itself, come to 201 objects. The components
    // are 20 row images, 4 canvas groups, 100 item images and 80 texts.
    for (int r = 0; r < 20; ++r) {
        GameObject* row = GameObject::Create("Row" + std::to_string(r), window);
        row->rect().SetAnchoredPosition({0, -40.0f * static_cast<float>(r)});
        row->rect().SetSizeDelta({580, 36});
        auto* back = row->AddComponent<engine::Image>();
        back->SetSprite(sprite);
        back->SetType(engine::Image::Type::Sliced);
        back->SetBorder({8, 8, 8, 8});
        // Rows 0, 5, 10 and 15 get a group.
        if (r % 5 == 0)
            row->AddComponent<engine::CanvasGroup>()->SetAlpha(0.8f);
        for (int i = 0; i < 9; ++i) {
            GameObject* item = GameObject::Create("Item" + std::to_string(i), row);
            // Items are 60 wide at a step of 64, leaving gaps of 4; x goes from -260 for item 0 to
            // 252 for item 8.
            item->rect().SetAnchoredPosition({-260.0f + 64.0f * static_cast<float>(i), 0});
            item->rect().SetSizeDelta({60, 30});
            // Even indices 0 to 8 give five images and odd ones four texts per row.
            if (i % 2 == 0) {
                item->AddComponent<engine::Image>()->SetSprite(sprite);
            } else {
                auto* text = item->AddComponent<engine::Text>();
                text->SetText("Item " + std::to_string(i));
                text->SetFontSize(18);
                text->SetAlignment(engine::Alignment::MiddleCenter);
            }
        }
    }
    return window;
}

// The same tree as plain data on the heap: what a copy of the window must copy at least.
struct RectData {
    // ToData fills this struct by position, so the order of the fields must match the order of its
    // initialiser list.
    engine::Vector2 position, size, anchorMin, anchorMax, pivot;
    float z = 0.0f;
    engine::Vector3 scale, euler;
};
struct ComponentData {
    virtual ~ComponentData() = default;
    // A node holds its components by base pointer, so the copy has to go through a virtual call to
    // keep the concrete type.
    virtual std::unique_ptr<ComponentData> Clone() const = 0;
};
struct ImageData : ComponentData {
    engine::Color color;
    bool raycast = true;
    // Copying this shares the sprite and raises a reference count; the picture behind it is not
    // duplicated.
    std::shared_ptr<engine::Sprite> sprite;
    std::string spritePath;
    int type = 0, fillMethod = 0, fillOrigin = 0;
    float fillAmount = 1.0f;
    bool clockwise = true, preserveAspect = false;
    std::array<float, 4> border{};
    std::unique_ptr<ComponentData> Clone() const override {
        // The copy constructor takes every field, so a field added to the struct is copied without
        // touching Clone.
        return std::make_unique<ImageData>(*this);
    }
};
struct TextData : ComponentData {
    engine::Color color;
    bool raycast = true;
    std::string text, textId, font;
    int size = 14, style = 0, alignment = 0, minSize = 10, maxSize = 40;
    bool wrap = true, bestFit = false;
    float lineSpacing = 1.0f;
    engine::Text::Effect outline, shadow;
    std::unique_ptr<ComponentData> Clone() const override {
        return std::make_unique<TextData>(*this);
    }
};
struct GroupData : ComponentData {
    float alpha = 1.0f;
    bool interactable = true, blocks = true, ignoreParents = false;
    std::unique_ptr<ComponentData> Clone() const override {
        return std::make_unique<GroupData>(*this);
    }
};
// The vectors of unique_ptr make this type impossible to copy implicitly, which is why DeepCopy
// exists.
struct NodeData {
    std::string name;
    bool active = true;
    int layer = 0;
    RectData rect;
    std::vector<std::unique_ptr<ComponentData>> components;
    std::vector<std::unique_ptr<NodeData>> children;
};

// Recursively turns a live object into plain data. It runs once before timing starts, so its casts
// and growing vectors cost the benchmark nothing.
std::unique_ptr<NodeData> ToData(const GameObject& object) {
    auto node = std::make_unique<NodeData>();
    node->name = object.Name();
    node->active = object.ActiveSelf();
    node->layer = object.Layer();
    const auto& r = object.rect();
    node->rect = {r.AnchoredPosition(), r.SizeDelta(),       r.AnchorMin(),
                  r.AnchorMax(),        r.Pivot(),           r.AnchoredPosition3D().z,
                  r.LocalScale(),       r.LocalEulerAngles()};
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const engine::Component* c = object.GetComponentAt(i);
        // The concrete type is found by trying casts in turn; a component of another type gets no
        // entry. Fields not read here keep their defaults but are still copied by Clone.
        if (const auto* image = dynamic_cast<const engine::Image*>(c)) {
            auto data = std::make_unique<ImageData>();
            data->color = image->GetColor();
            data->sprite = image->GetSprite();
            data->border = image->Border();
            node->components.push_back(std::move(data));
        } else if (const auto* text = dynamic_cast<const engine::Text*>(c)) {
            auto data = std::make_unique<TextData>();
            data->text = text->GetText();
            data->size = text->FontSize();
            node->components.push_back(std::move(data));
        } else if (dynamic_cast<const engine::CanvasGroup*>(c) != nullptr) {
            node->components.push_back(std::make_unique<GroupData>());
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        node->children.push_back(ToData(*object.GetChild(i)));
    return node;
}

// Copies depth first: own fields, then components through Clone, then children by recursion. The
// reserves avoid regrowing the vectors, which keeps this baseline lean.
std::unique_ptr<NodeData> DeepCopy(const NodeData& from) {
    auto node = std::make_unique<NodeData>();
    node->name = from.name;
    node->active = from.active;
    node->layer = from.layer;
    node->rect = from.rect;
    node->components.reserve(from.components.size());
    for (const auto& c : from.components)
        node->components.push_back(c->Clone());
    node->children.reserve(from.children.size());
    for (const auto& child : from.children)
        node->children.push_back(DeepCopy(*child));
    return node;
}

// Each iteration instantiates the window, makes it the old way (its JSON form written and
// built again), and deep-copies the plain data, each timed apart; destroying is untimed. The
// reported time is Instantiate; the ratios come from the pairs.
void BM_InstantiateWindowAgainstDeepCopy(benchmark::State& state) {
    Engine engine;
    ObjectWorld world(engine);
    engine::RegisterUiComponents(world.Components());
    const auto sprite =
        std::make_shared<engine::Sprite>(std::make_shared<engine::Picture>(32, 32, "panel"));
    GameObject* parent = GameObject::Create("parent");
    GameObject* window = BuildWindow(parent, sprite);
    // Taken once from the same window that is cloned, so both sides copy the same tree shape.
    const std::unique_ptr<NodeData> data = ToData(*window);

    double cloneSeconds = 0.0;
    double jsonSeconds = 0.0;
    double copySeconds = 0.0;
    int objects = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        GameObject* clone = world.Instantiate(*window, parent);
        benchmark::DoNotOptimize(clone);
        const double cloneTime = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        nlohmann::json tree;
        engine::TreeSerializer::Write(*window, tree);
        // Gives the rebuilt object the name "Window(Clone)"; this string work falls within the
        // JSON time.
        tree["name"] = window->Name() + "(Clone)";
        engine::LoadContext ctx;
        GameObject* rebuilt = engine::TreeSerializer::Build(world, tree, parent, ctx, window);
        benchmark::DoNotOptimize(rebuilt);
        // `tree` and `ctx` are destroyed at the end of the loop body, after this reading, so their
        // clean-up is not timed.
        jsonSeconds += SecondsSince(start);

        start = std::chrono::steady_clock::now();
        std::unique_ptr<NodeData> copy = DeepCopy(*data);
        benchmark::DoNotOptimize(copy.get());
        copySeconds += SecondsSince(start);

        // Must come before the clone is dereferenced below. The library requires leaving the loop
        // after SkipWithError, hence the break.
        if (clone == nullptr || rebuilt == nullptr) {
            state.SkipWithError("a clone failed");
            break;
        }
        objects = 0;
        world.VisitObjects([&objects, clone](GameObject& o) {
            // The second test makes sure the clone's own root is counted along with its
            // descendants. The rebuilt window sits beside the clone under `parent`, so it is not
            // counted.
            objects += o.IsChildOf(*clone) || &o == clone ? 1 : 0;
            return false;
        });
        // Both copies go before the next iteration; otherwise `parent` would gain two windows each
        // time and later iterations would run in a larger world.
        world.Destroy(*clone);
        world.Destroy(*rebuilt);
        world.ReleaseDestroyed();
        copy.reset();
        cloneSeconds += cloneTime;
        state.SetIterationTime(cloneTime);
    }
    const auto n = static_cast<double>(state.iterations());
    // The count from the last completed iteration, not an average.
    state.counters["objects"] = objects;
    state.counters["instantiate_us"] = cloneSeconds / n * 1e6;
    state.counters["json_round_trip_us"] = jsonSeconds / n * 1e6;
    state.counters["deep_copy_us"] = copySeconds / n * 1e6;
    // Both ratios share the plain deep copy as divisor, so they can be compared with each other
    // directly.
    state.counters["ratio"] = copySeconds > 0.0 ? cloneSeconds / copySeconds : 0.0;
    state.counters["json_ratio"] = copySeconds > 0.0 ? jsonSeconds / copySeconds : 0.0;
}
BENCHMARK(BM_InstantiateWindowAgainstDeepCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
