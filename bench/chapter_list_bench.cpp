// Filling the chapter screen's list against its floor. The fill is the shipped "Episodes"
// window shown again over a level index of 200 chapters: 200 chapter rows, the newest chapter's
// grid with its 25 level buttons and the coming-soon row, run frame by frame until the list is
// complete (the rows of the showing before destroyed on the way). The floor is the least the
// same list costs as data, with no engine object in it: the same templates held as plain heap
// data (name, flags, rect values, a record per component; one allocation per node and per
// component) are deep-copied into a column (200 rows, one grid, 25 buttons), the index is
// walked once for each chapter's count of completed levels, each frame lays the column and the
// grid out (a running offset per row, a cell position per button), and the copies are freed.
// What is left over is the engine's object and layout machinery and the screen's own work
// (looks, bindings).
//
// BM_FillAgainstFloor times pairs in the same iteration and reports that ratio. "bare_ms" is
// the same objects cloned by the engine into a column and run for the same frames; the goal,
// set against that engine-made column, is a "bare_ratio" of at most 2.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "app/AppHost.h"
#include "chapters/Episodes.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/ContentSizeFitter.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"
#include "engine/WindowLibrary.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

namespace {

using engine::GameObject;

constexpr int kChapters = 200;
constexpr int kLevelsPerChapter = 25;
// Frames of a quarter second: the fill's only timed wait (0.5 s at the newest chapter) takes
// two of them.
constexpr double kFrame = 0.25;
constexpr int kMaxFrames = 40;

// An object as plain data: what a copy of it must copy at least.
struct RectData {
    engine::Vector2 position, size, anchorMin, anchorMax, pivot;
    engine::Vector3 scale;
};
// A component's fields, as many bytes as a small graphic holds, in an allocation of its own.
struct ComponentData {
    std::size_t kind = 0;
    std::array<std::byte, 96> fields{};
};
struct NodeData {
    std::string name;
    bool active = true;
    RectData rect;
    std::vector<std::unique_ptr<ComponentData>> components;
    std::vector<std::unique_ptr<NodeData>> children;
};

std::unique_ptr<NodeData> ToData(const GameObject& object) {
    auto node = std::make_unique<NodeData>();
    node->name = object.Name();
    node->active = object.ActiveSelf();
    const auto& r = object.rect();
    node->rect = {r.AnchoredPosition(), r.SizeDelta(), r.AnchorMin(),
                  r.AnchorMax(),        r.Pivot(),     r.LocalScale()};
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        auto component = std::make_unique<ComponentData>();
        component->kind = i;
        node->components.push_back(std::move(component));
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        node->children.push_back(ToData(*object.GetChild(i)));
    return node;
}

std::unique_ptr<NodeData> DeepCopy(const NodeData& from) {
    auto node = std::make_unique<NodeData>();
    node->name = from.name;
    node->active = from.active;
    node->rect = from.rect;
    node->components.reserve(from.components.size());
    for (const auto& c : from.components)
        node->components.push_back(std::make_unique<ComponentData>(*c));
    node->children.reserve(from.children.size());
    for (const auto& child : from.children)
        node->children.push_back(DeepCopy(*child));
    return node;
}

// A column's layout: each row below the one before, each button of a grid in its cell.
float LayOut(NodeData& column, float spacing, int gridColumns) {
    float y = 0.0f;
    for (const auto& row : column.children) {
        row->rect.position = {0.0f, y - row->rect.size.y * 0.5f};
        y -= row->rect.size.y + spacing;
        for (std::size_t i = 0; i < row->children.size(); ++i) {
            NodeData& cell = *row->children[i];
            const auto col = static_cast<float>(static_cast<int>(i) % gridColumns);
            const auto line = static_cast<float>(static_cast<int>(i) / gridColumns);
            cell.rect.position = {col * (cell.rect.size.x + spacing),
                                  -line * (cell.rect.size.y + spacing)};
        }
    }
    return y;
}

class ChapterList {
  public:
    ChapterList() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_) {
            std::fprintf(stderr, "chapter_list_bench: %s\n", error.c_str());
            return;
        }
        host_->Resize(1080, 1920);
        auto* profile = host_->World().CreateObject("UserProfile")->AddComponent<UserProfile>();
        auto* config = host_->World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        canvas_ = host_->World().CreateObject("UICanvas");
        canvas_->AddComponent<engine::Canvas>();
        canvas_->AddComponent<engine::CanvasScaler>();
        canvas_->AddComponent<engine::GraphicRaycaster>();
        Step();
        if (!profile->_UserProfileData)
            profile->_UserProfileData = std::make_unique<UserProfileData>();
        config->noofchapter_episode = kChapters;
        for (int n = 1; n <= kChapters * kLevelsPerChapter; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = (n - 1) / kLevelsPerChapter + 1;
            entry->levelName = std::to_string(n);
            entry->isDataAvailable = true;
            profile->levelDataList.push_back(entry);
        }
        const engine::LayoutResult result = host_->Windows().Instantiate("Episodes", canvas_);
        if (!result.Ok()) {
            std::fprintf(stderr, "%s", result.Describe().c_str());
            host_.reset();
            return;
        }
        screen_ = result.Root();
        episodes_ = screen_->GetComponent<Episodes>();
        screen_->SetActive(false);
        if (episodes_ != nullptr) {
            title_ = ToData(*episodes_->titleTemplate);
            grid_ = ToData(*episodes_->levelTemplate);
            button_ = ToData(*episodes_->levelTemplate->GetChild(0));
        }
        index_ = &profile->levelDataList;
    }

    bool Ok() const { return host_ != nullptr && episodes_ != nullptr; }

    // Shows the screen and runs frames until the list is complete; the frames it took, or -1.
    int Fill() {
        GameObject* list = episodes_->chapterParentTemplate->gameObject();
        // The rows of the last showing stay until the new build destroys them.
        const engine::Ref<GameObject> earlier(list->ChildCount() > 0 ? list->GetChild(0) : nullptr);
        screen_->SetActive(true);
        for (int frame = 1; frame <= kMaxFrames; ++frame) {
            Step();
            GameObject* grid = list->FindChild("chapter1_level");
            if (!earlier && list->ChildCount() == kChapters + 2 && grid != nullptr &&
                grid->ChildCount() == kLevelsPerChapter + 1 &&
                list->FindChild("comingSoonObj") != nullptr)
                return frame;
        }
        return -1;
    }
    void Hide() { screen_->SetActive(false); }

    // The same objects cloned from the same templates into a column, then `frames` frames.
    void Bare(int frames) {
        GameObject* column = host_->World().CreateObject("Bare", canvas_);
        column->AddComponent<engine::LayoutGroup>()->SetSpacing(10.0f);
        column->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
            engine::ContentSizeFitter::FitMode::PreferredSize);
        for (int chapter = 1; chapter <= kChapters; ++chapter)
            engine::Object::Instantiate(*episodes_->titleTemplate, column)->SetActive(true);
        GameObject* grid = engine::Object::Instantiate(*episodes_->levelTemplate, column);
        grid->SetActive(true);
        const GameObject& button = *grid->GetChild(0);
        for (int level = 1; level <= kLevelsPerChapter; ++level)
            engine::Object::Instantiate(button, grid)->SetActive(true);
        for (int frame = 0; frame < frames; ++frame)
            Step();
        engine::Object::Destroy(column);
        Step();
    }

    // The floor: the same rows, grid and buttons copied as plain data, the index counted once,
    // `frames` layout passes, the copies freed. Gives a value the work depends on.
    float Floor(int frames) {
        auto column = std::make_unique<NodeData>();
        column->name = "Floor";
        column->children.reserve(kChapters + 1);
        for (int chapter = 1; chapter <= kChapters; ++chapter)
            column->children.push_back(DeepCopy(*title_));
        std::unique_ptr<NodeData> grid = DeepCopy(*grid_);
        grid->children.reserve(grid->children.size() + kLevelsPerChapter);
        for (int level = 1; level <= kLevelsPerChapter; ++level)
            grid->children.push_back(DeepCopy(*button_));
        column->children.push_back(std::move(grid));
        std::vector<int> completed(kChapters + 1, 0);
        for (const auto& entry : *index_) {
            if (entry && entry->isLevelCompleted && entry->chapterNo >= 1 &&
                entry->chapterNo <= kChapters)
                ++completed[static_cast<std::size_t>(entry->chapterNo)];
        }
        float height = static_cast<float>(completed[kChapters]);
        for (int frame = 0; frame < frames; ++frame)
            height += LayOut(*column, 10.0f, 5);
        return height;
    }

  private:
    void Step() { host_->GetEngine().Step(kFrame); }

    std::unique_ptr<desktop::AppHost> host_;
    GameObject* canvas_ = nullptr;
    GameObject* screen_ = nullptr;
    Episodes* episodes_ = nullptr;
    const std::vector<std::shared_ptr<LevelImageData>>* index_ = nullptr;
    std::unique_ptr<NodeData> title_;
    std::unique_ptr<NodeData> grid_;
    std::unique_ptr<NodeData> button_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ChapterList list;
    if (!list.Ok())
        return 1;
    benchmark::RegisterBenchmark(
        "BM_FillAgainstFloor",
        [&list](benchmark::State& state) {
            double fillSeconds = 0.0;
            double bareSeconds = 0.0;
            double floorSeconds = 0.0;
            int frames = 0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                frames = list.Fill();
                const double fill = SecondsSince(start);
                list.Hide();
                if (frames < 0) {
                    state.SkipWithError("the list did not complete");
                    return;
                }
                start = std::chrono::steady_clock::now();
                list.Bare(frames);
                bareSeconds += SecondsSince(start);
                start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(list.Floor(frames));
                floorSeconds += SecondsSince(start);
                fillSeconds += fill;
                state.SetIterationTime(fill);
            }
            const auto n = static_cast<double>(state.iterations());
            state.counters["frames"] = frames;
            state.counters["fill_ms"] = fillSeconds / n * 1e3;
            state.counters["bare_ms"] = bareSeconds / n * 1e3;
            state.counters["floor_ms"] = floorSeconds / n * 1e3;
            state.counters["bare_ratio"] = bareSeconds > 0.0 ? fillSeconds / bareSeconds : 0.0;
            state.counters["ratio"] = floorSeconds > 0.0 ? fillSeconds / floorSeconds : 0.0;
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
