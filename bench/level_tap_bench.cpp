// One tap's hit test and find decision on the level screen, against a bare loop over the same
// rectangles. The goal is at most 2x the bare loop; BM_TapAgainstBareLoop gives that ratio
// from pairs timed in the same iteration.
//
// The screen: the level screen (see BenchLevelScreen.h) under a root canvas at 1080 x 1920,
// with a level of 10 differences loaded into its four holders as the game loads it
// (BenchLevel.h), every difference already found (its mark copied from the template next to
// each holder, as the find routine leaves it), so a tap goes all the way through the decision
// and changes nothing.
//
// The tap: the engine's hit test of the release point (EventSystem::RaycastTopmost over the
// whole tree, canvases and tap receivers included), then the screen's release handler
// (Gameplay::OnPointerUp: whether the release counts as a tap, what the hit object's name
// stands for, and whether its difference is found on each of the four holders). One batch
// taps the centre of each of the 10 patches on the first picture.
//
// The bare loop: for the same points, a loop over the 11 screen rectangles of the first picture
// (its background, then its 10 patches, in drawing order) that keeps the last one containing
// the point (the top-most), then reads a found flag per patch. No tree, no names, no
// transforms: the least any hit test and find decision can do.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchLevel.h"
#include "BenchLevelScreen.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GraphicRaycaster.h"
#include "engine/PointerEvents.h"
#include "frame/windows/InputController.h"
#include "play/TapTest.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using engine::Vector2;

struct ScreenRect {
    float x0, y0, x1, y1;
    bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

ScreenRect RectOf(const GameObject& object) {
    const auto corners = object.rect().WorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

class TapScreen {
  public:
    TapScreen() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_) {
            std::fprintf(stderr, "level_tap_bench: %s\n", error.c_str());
            return;
        }
        host_->Resize(1080, 1920);
        // The player record the screen reads (mode, game type), present as in the game.
        host_->World().CreateObject("UserProfile")->AddComponent<UserProfile>();
        GameObject* canvas = host_->World().CreateObject("UICanvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();  // 640 x 1136, by width
        canvas->AddComponent<engine::GraphicRaycaster>();
        screen_ = benchlevel::OpenScreen(*host_, canvas);
        if (screen_ == nullptr)
            return;
        const benchlevel::BenchLevel& level = benchlevel::Level();
        AssetBundleManager* loader = benchlevel::PrepareLoader(level);
        benchlevel::LoadContent(*screen_, *loader, level, benchlevel::kDifferences);
        for (const std::string& name : screen_->normalDifferenceNameList())
            MarkFound(name);
        host_->GetEngine().Step(1.0 / 60.0);  // lays the screen out

        GameObject* picture = screen_->parent_1().Get();
        rects_.push_back(RectOf(*picture));
        for (const GameObject* patch : picture->Children()) {
            const ScreenRect r = RectOf(*patch);
            rects_.push_back(r);
            points_.push_back({(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f});
            found_.push_back(1);
        }
    }

    // Why the measured tap would not reach the find decision; empty when it does.
    std::string Problem() const {
        if (!host_)
            return "the host did not start";
        if (screen_ == nullptr)
            return "the level screen did not open";
        if (points_.size() != static_cast<std::size_t>(benchlevel::kDifferences))
            return std::to_string(points_.size()) + " patches placed";
        TapTest::Release release;
        release.canInput = Quillmoor::Controllers::InputController::canInput();
        release.isShowLoading = screen_->isShowLoading();
        release.isHelpAvailable = screen_->isHelpAvailable();
        if (!TapTest::CountsAsTap(release))
            return "the release does not count as a tap";
        for (Vector2 p : points_) {
            GameObject* hit = host_->Events().RaycastTopmost(p).object.Get();
            if (hit == nullptr || TapTest::Classify(hit->Name()) != TapTest::Outcome::Patch)
                return "a patch centre hits " + (hit ? hit->Name() : std::string("nothing"));
            for (GameObject* holder : screen_->HoldersInTapOrder())
                if (!Gameplay::IsFoundOn(holder, hit->Name()))
                    return hit->Name() + " is not found on every holder";
        }
        return {};
    }

    // The engine's side: the hit test and the release handler, for every point.
    void EngineTaps() {
        for (Vector2 p : points_) {
            engine::PointerEvent event;
            event.position = p;
            event.pressPosition = p;
            event.system = &host_->Events();
            event.hit = host_->Events().RaycastTopmost(p);
            screen_->OnPointerUp(event);
        }
        benchmark::ClobberMemory();
    }

    // The bare loop's side over the same points.
    int BareTaps() const {
        int decided = 0;
        for (Vector2 p : points_) {
            benchmark::DoNotOptimize(p);
            std::size_t top = rects_.size();
            for (std::size_t i = 0; i < rects_.size(); ++i)
                if (rects_[i].Contains(p))
                    top = i;
            if (top > 0 && top < rects_.size())
                decided += found_[top - 1];
        }
        benchmark::DoNotOptimize(decided);
        return decided;
    }

    std::size_t ObjectCount() const { return host_->World().LiveObjectCount(); }
    std::size_t Taps() const { return points_.size(); }

  private:
    void MarkFound(const std::string& name) {
        for (GameObject* holder : screen_->HoldersInTapOrder()) {
            const bool landscape =
                holder == screen_->parent_1L().Get() || holder == screen_->parent_2L().Get();
            const GameObject* tmpl = landscape ? screen_->correctAttemptObj_L().Get()
                                               : screen_->correctAttemptObj().Get();
            if (tmpl == nullptr || holder->Parent() == nullptr)
                continue;
            GameObject* mark = engine::Object::Instantiate(*tmpl, holder->Parent());
            mark->SetName("Correct_" + name);
            if (const GameObject* patch = holder->FindChild(name))
                mark->rect().SetAnchoredPosition(patch->rect().AnchoredPosition());
            mark->SetActive(true);
        }
    }

    std::unique_ptr<desktop::AppHost> host_;
    Gameplay* screen_ = nullptr;
    std::vector<ScreenRect> rects_;  // the first picture's background, then its patches
    std::vector<Vector2> points_;    // the patch centres
    std::vector<int> found_;
};

}  // namespace

// The screen lives in main, so it goes before the thread's engine state at exit.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TapScreen screen;
    if (const std::string problem = screen.Problem(); !problem.empty()) {
        std::fprintf(stderr, "level_tap_bench: %s\n", problem.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark(
        "BM_TapAgainstBareLoop",
        [&screen](benchmark::State& state) {
            double engineSeconds = 0.0;
            double bareSeconds = 0.0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                screen.EngineTaps();
                const double taps = SecondsSince(start);
                start = std::chrono::steady_clock::now();
                screen.BareTaps();
                bareSeconds += SecondsSince(start);
                engineSeconds += taps;
                state.SetIterationTime(taps);
            }
            const double n =
                static_cast<double>(state.iterations()) * static_cast<double>(screen.Taps());
            state.counters["tap_us"] = engineSeconds / n * 1e6;
            state.counters["bare_us"] = bareSeconds / n * 1e6;
            state.counters["ratio"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
            state.counters["objects"] = static_cast<double>(screen.ObjectCount());
        })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
