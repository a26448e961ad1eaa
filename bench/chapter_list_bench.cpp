// Filling the chapter screen's list against the bare objects it is made of. The fill is the
// shipped "Episodes" window shown again over a level index of 200 chapters: 200 chapter rows,
// the newest chapter's grid with its 25 level buttons and the coming-soon row, run frame by
// frame until the list is complete. The bare side clones the same templates (200 rows, one
// grid, 25 buttons) into a column of the same layout and runs the same number of frames, so
// both pay the object copies and the layout passes; what is left is the screen's own work
// (looks, counts over the index, bindings). The goal is a ratio of at most 2.
//
// BM_FillAgainstBare times pairs in the same iteration and reports that ratio.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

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

  private:
    void Step() { host_->GetEngine().Step(kFrame); }

    std::unique_ptr<desktop::AppHost> host_;
    GameObject* canvas_ = nullptr;
    GameObject* screen_ = nullptr;
    Episodes* episodes_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ChapterList list;
    if (!list.Ok())
        return 1;
    benchmark::RegisterBenchmark("BM_FillAgainstBare",
                                 [&list](benchmark::State& state) {
                                     double fillSeconds = 0.0;
                                     double bareSeconds = 0.0;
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
                                         fillSeconds += fill;
                                         state.SetIterationTime(fill);
                                     }
                                     const auto n = static_cast<double>(state.iterations());
                                     state.counters["frames"] = frames;
                                     state.counters["fill_ms"] = fillSeconds / n * 1e3;
                                     state.counters["bare_ms"] = bareSeconds / n * 1e3;
                                     state.counters["ratio"] =
                                         bareSeconds > 0.0 ? fillSeconds / bareSeconds : 0.0;
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
