// One tap's hit test and find decision on the level screen, against a floor doing the same
// work with nothing kept but what that work needs. The goal is at most 2x the floor and at
// most 2 us a tap; BM_TapAgainstFloor gives the ratio from pairs timed in the same iteration.
//
// The floor: the screen rectangles of the same graphics the hit test considers (every graphic
// on the screen that takes hits, under its scroll view's viewport rectangle where it has one),
// worked out once beforehand into a plain array in the hit test's order, top-most first, and
// searched from the top until one holds the point and its viewport does; then the same find
// decision: the hit's name classified as the game does, and, for each of the four holders,
// the names of the holder's siblings compared with the patch's mark name in place. That is the
// least this work can cost: each rectangle above the hit must be tested at least once and the
// game keeps what is found as marks beside the holders, so the decision reads their names;
// the floor has no tree to walk, no matrices, no component to look at, no allocation.
//
// The screen: the level screen (see BenchLevelScreen.h) under a root canvas at 1080 x 1920,
// with a level of 10 differences loaded into its four holders as the game loads it
// (BenchLevel.h), every difference already found (its mark copied from the template next to
// each holder, as the find routine leaves it), so a tap goes all the way through the decision
// and changes nothing.
//
// The tap: the engine's hit test of the release point (EventSystem::RaycastTopmost over the
// whole screen, canvases and tap receivers included), then the screen's release handler
// (Gameplay::OnPointerUp: whether the release counts as a tap, what the hit object's name
// stands for, and whether its difference is found on each of the four holders). One batch
// taps the centre of each of the 10 patches on the first picture. Before timing, the floor's
// top-most graphic is checked against the engine's hit at every point of a grid over the
// screen, so both sides search the same graphics in the same order.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchHitFloor.h"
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

using benchhit::FloorList;
using benchhit::RectOf;
using benchhit::ScreenRect;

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

        floor_.Gather(host_->World());
        for (const GameObject* patch : screen_->parent_1().Get()->Children()) {
            const ScreenRect r = RectOf(*patch);
            points_.push_back({(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f});
        }
        for (GameObject* holder : screen_->HoldersInTapOrder())
            holders_.push_back(holder != nullptr ? holder->Parent() : nullptr);
    }

    // Why the measured tap would not reach the find decision, or the floor would not do the
    // same work; empty when all is well.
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
            if (FloorFinds(p) != 4)
                return "the floor does not find " + hit->Name() + " on every holder";
        }
        const engine::ScreenSize& size = host_->World().Screen();
        for (float x = 0.5f; x < static_cast<float>(size.width); x += 27.0f) {
            for (float y = 0.5f; y < static_cast<float>(size.height); y += 27.0f) {
                const GameObject* engineTop = host_->Events().RaycastTopmost({x, y}).object.Get();
                if (floor_.Top({x, y}) != engineTop)
                    return "the floor and the hit test differ at " + std::to_string(x) + ", " +
                           std::to_string(y);
            }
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

    // The floor's side over the same points: how many holders the hits were found on.
    int FloorTaps() const {
        int decided = 0;
        for (Vector2 p : points_) {
            benchmark::DoNotOptimize(p);
            decided += FloorFinds(p);
        }
        benchmark::DoNotOptimize(decided);
        return decided;
    }

    std::size_t ObjectCount() const { return host_->World().LiveObjectCount(); }
    std::size_t GraphicCount() const { return floor_.entries.size(); }
    std::size_t Taps() const { return points_.size(); }

  private:
    // The floor's hit and find decision at one point: on how many holders the hit patch is
    // found (0 for a hit that is no patch).
    int FloorFinds(Vector2 p) const {
        const GameObject* top = floor_.Top(p);
        if (top == nullptr)
            return 0;
        const std::string_view name = top->Name();
        if (TapTest::Classify(name) != TapTest::Outcome::Patch)
            return 0;
        constexpr std::string_view kMark = "Correct_";
        int found = 0;
        for (const GameObject* beside : holders_) {
            if (beside == nullptr)
                continue;
            for (std::size_t i = 0; i < beside->ChildCount(); ++i) {
                const std::string_view sibling = beside->GetChild(i)->Name();
                if (sibling.size() == kMark.size() + name.size() && sibling.starts_with(kMark) &&
                    sibling.substr(kMark.size()) == name) {
                    ++found;
                    break;
                }
            }
        }
        return found;
    }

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
    FloorList floor_;
    std::vector<Vector2> points_;             // the patch centres
    std::vector<const GameObject*> holders_;  // what each holder's marks sit in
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
        "BM_TapAgainstFloor",
        [&screen](benchmark::State& state) {
            double engineSeconds = 0.0;
            double floorSeconds = 0.0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                screen.EngineTaps();
                const double taps = SecondsSince(start);
                start = std::chrono::steady_clock::now();
                screen.FloorTaps();
                floorSeconds += SecondsSince(start);
                engineSeconds += taps;
                state.SetIterationTime(taps);
            }
            const double n =
                static_cast<double>(state.iterations()) * static_cast<double>(screen.Taps());
            state.counters["tap_us"] = engineSeconds / n * 1e6;
            state.counters["floor_us"] = floorSeconds / n * 1e6;
            state.counters["ratio"] = floorSeconds > 0.0 ? engineSeconds / floorSeconds : 0.0;
            state.counters["objects"] = static_cast<double>(screen.ObjectCount());
            state.counters["graphics"] = static_cast<double>(screen.GraphicCount());
        })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
