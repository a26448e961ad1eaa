// Opening the level screen (its layout and the level's content) against loading the content
// alone. The goal is an opening within 1.5x of the content load; BM_OpenAgainstContent gives
// that ratio from pairs timed in the same iteration.
//
// The content load is what level_load_bench measures (BenchLevel.h: read and decode the
// background and every patch variant, parse the layer document, choose the variants, place the
// patches into the four holders of a bare screen object). The opening instantiates the level
// screen under the root canvas (the packaged "Gameplay" window when there is one, else the
// screen built in code, see BenchLevelScreen.h) and does the same content load into its
// holders. Both sides run in the same host, and each screen is destroyed (untimed) before
// the next.
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchLevel.h"
#include "BenchLevelScreen.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GraphicRaycaster.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

namespace {

using engine::GameObject;

constexpr int kWanted = 7;

class Opening {
  public:
    Opening() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_) {
            std::fprintf(stderr, "level_open_bench: %s\n", error.c_str());
            return;
        }
        host_->Resize(1080, 1920);
        // The player record the screen reads (mode, game type), present as in the game.
        host_->World().CreateObject("UserProfile")->AddComponent<UserProfile>();
        canvas_ = host_->World().CreateObject("UICanvas");
        canvas_->AddComponent<engine::Canvas>();
        canvas_->AddComponent<engine::CanvasScaler>();  // 640 x 1136, by width
        canvas_->AddComponent<engine::GraphicRaycaster>();
        loader_ = benchlevel::PrepareLoader(benchlevel::Level());
        host_->GetEngine().Step(1.0 / 60.0);
    }
    ~Opening() { LevelSelection::SelectLevel(nullptr); }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

    bool Ok() const { return host_ != nullptr; }
    bool FromWindow() { return benchlevel::HasScreenWindow(*host_); }

    // Opens the screen with the level in it; the differences placed, or -1 when it did not open.
    int Open() {
        const auto start = std::chrono::steady_clock::now();
        Gameplay* screen = benchlevel::OpenScreen(*host_, canvas_);
        layoutSeconds_ += SecondsSince(start);
        if (screen == nullptr)
            return -1;
        screen_ = screen->gameObject();
        return benchlevel::LoadContent(*screen, *loader_, benchlevel::Level(), kWanted);
    }
    // The time spent building the layout, summed over the openings since the last call.
    double TakeLayoutSeconds() { return std::exchange(layoutSeconds_, 0.0); }
    // The content alone, into a bare screen object.
    int ContentOnly() {
        Gameplay* screen = benchlevel::BareScreen();
        screen_ = screen->gameObject();
        return benchlevel::LoadContent(*screen, *loader_, benchlevel::Level(), kWanted);
    }
    // Destroys the last screen and runs a frame, so the next one starts from the same tree.
    void Close() {
        engine::Object::Destroy(screen_.Get());
        host_->GetEngine().Step(1.0 / 60.0);
    }

  private:
    std::unique_ptr<desktop::AppHost> host_;
    GameObject* canvas_ = nullptr;
    AssetBundleManager* loader_ = nullptr;
    engine::Ref<GameObject> screen_;
    double layoutSeconds_ = 0.0;
};

}  // namespace

// The host lives in main, so it goes before the thread's engine state at exit.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Opening opening;
    if (!opening.Ok())
        return 1;
    if (opening.Open() < 0) {
        std::fprintf(stderr, "level_open_bench: the level screen did not open\n");
        return 1;
    }
    opening.Close();
    opening.TakeLayoutSeconds();
    std::fprintf(stderr, "level_open_bench: the level screen %s\n",
                 opening.FromWindow() ? "from its window file" : "built in code (no window file)");
    benchmark::RegisterBenchmark(
        "BM_OpenAgainstContent",
        [&opening](benchmark::State& state) {
            double openSeconds = 0.0;
            double contentSeconds = 0.0;
            int placed = 0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                placed = opening.Open();
                const double open = SecondsSince(start);
                opening.Close();
                start = std::chrono::steady_clock::now();
                opening.ContentOnly();
                contentSeconds += SecondsSince(start);
                opening.Close();
                openSeconds += open;
                state.SetIterationTime(open);
            }
            const auto n = static_cast<double>(state.iterations());
            state.counters["placed"] = static_cast<double>(placed);
            state.counters["open_ms"] = openSeconds / n * 1e3;
            state.counters["layout_ms"] = opening.TakeLayoutSeconds() / n * 1e3;
            state.counters["content_ms"] = contentSeconds / n * 1e3;
            state.counters["ratio"] = contentSeconds > 0.0 ? openSeconds / contentSeconds : 0.0;
            state.counters["window_file"] = opening.FromWindow() ? 1.0 : 0.0;
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
