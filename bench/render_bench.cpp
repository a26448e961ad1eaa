// Frame cost of drawing a busy screen with the software renderer, against the tree walk alone.
//
// The screen: 500 elements on a 1080 x 1920 target (the 640 x 1136 reference scaled by 1.69):
// 100 sliced panels, 250 sprite icons (a tenth of them turned), 100 plain rectangles and 50
// texts, under a root canvas, with a canvas group fading a fifth of them. Texts are rastered
// once and then drawn from the cache, as on every frame after the first.
//
// Each iteration draws a frame (what a displayed frame costs the program: walk, geometry,
// rasterising) and then runs the walk alone (collecting and sorting the elements), timed
// apart; the ratio of the pairs is the drawing's share.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "app/AppHost.h"
#include "app/Renderer.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

using namespace spotdiff;

namespace {

using namespace engine;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

std::shared_ptr<Picture> Gradient(int size, Color32 from, Color32 to) {
    auto picture = std::make_shared<Picture>(size, size, "gradient");
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float t = static_cast<float>(x + y) / static_cast<float>(2 * size - 2);
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(
                    static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
            };
            // Round corners: transparent outside a circle of the size's fifth at each corner.
            const int r = size / 5;
            const int cx = std::clamp(x, r, size - 1 - r);
            const int cy = std::clamp(y, r, size - 1 - r);
            const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            picture->SetPixel(x, y,
                              {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b),
                               static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    }
    return picture;
}

GameObject* Place(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    object->rect().SetAnchorMin({0, 1});
    object->rect().SetAnchorMax({0, 1});
    object->rect().SetPivot({0, 1});
    object->rect().SetAnchoredPosition(position);
    object->rect().SetSizeDelta(size);
    return object;
}

class Screen {
  public:
    Screen() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_)
            return;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        target_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<desktop::Renderer>(target_, host_->Fonts());
        renderer_->SetViewport(host_->Resize(kWidth, kHeight).viewport);
        Build();
        host_->GetEngine().Step(1.0 / 60.0);
        Draw();  // rasters the texts and uploads the pictures
    }
    ~Screen() {
        renderer_.reset();
        if (target_ != nullptr)
            SDL_DestroyRenderer(target_);
        if (surface_ != nullptr)
            SDL_FreeSurface(surface_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Ok() const { return host_ != nullptr && target_ != nullptr; }
    void Draw() {
        renderer_->DrawFrame(host_->World());
        SDL_RenderPresent(target_);  // runs the queued drawing
    }
    void Walk() { desktop::Renderer::Collect(host_->World(), list_); }
    std::size_t Items() const { return list_.items.size(); }
    const desktop::Renderer::Stats& Stats() const { return renderer_->LastFrame(); }

  private:
    void Build() {
        GameObject* root = host_->World().CreateObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();  // 640 x 1136, by width
        const auto panel =
            std::make_shared<Sprite>(Gradient(96, {255, 244, 226, 255}, {250, 214, 170, 255}));
        const auto icon =
            std::make_shared<Sprite>(Gradient(128, {92, 201, 59, 255}, {40, 120, 200, 255}));

        // 100 cells in 20 rows of 5: a panel, two or three icons (250 in all), a bar, and a
        // text in every second cell.
        int texts = 0;
        for (int i = 0; i < 100; ++i) {
            const float x = 8.0f + static_cast<float>(i % 5) * 126.0f;
            const float y = -8.0f - static_cast<float>(i / 5) * 56.0f;
            GameObject* cell = Place(*root, "Cell" + std::to_string(i), {x, y}, {120, 52});
            if (i % 5 == 0)
                cell->AddComponent<CanvasGroup>()->SetAlpha(0.7f);
            auto* background = cell->AddComponent<Image>();
            background->SetSprite(panel);
            background->SetType(Image::Type::Sliced);
            background->SetBorder({20, 20, 20, 20});
            const int icons = i % 2 == 0 ? 2 : 3;
            for (int k = 0; k < icons; ++k) {
                GameObject* dot =
                    Place(*cell, "Icon", {4.0f + static_cast<float>(k) * 14.0f, -4.0f}, {12, 12});
                auto* image = dot->AddComponent<Image>();
                image->SetSprite(icon);
                if ((i + k) % 10 == 0)
                    dot->rect().SetLocalEulerAngles({0, 0, 30});
            }
            GameObject* bar = Place(*cell, "Bar", {4, -20}, {112, 6});
            bar->AddComponent<Image>()->SetColor({0.3f, 0.2f, 0.5f, 0.8f});
            if (i % 2 == 0) {
                GameObject* label = Place(*cell, "Label", {4, -28}, {112, 22});
                auto* text = label->AddComponent<Text>();
                text->SetText("Level " + std::to_string(++texts));
                text->SetFontSize(16);
                text->SetAlignment(Alignment::MiddleCenter);
                text->SetColor({0.23f, 0.2f, 0.33f, 1.0f});
            }
        }
    }

    std::unique_ptr<desktop::AppHost> host_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<desktop::Renderer> renderer_;
    desktop::Renderer::DrawList list_;
};

}  // namespace

// The screen lives in main, so it goes before the thread's engine state at exit.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Screen screen;
    if (!screen.Ok()) {
        std::fprintf(stderr, "render_bench: the fonts or the software renderer are missing\n");
        return 1;
    }
    benchmark::RegisterBenchmark(
        "BM_DrawFrameAgainstTreeWalk",
        [&screen](benchmark::State& state) {
            double drawSeconds = 0.0;
            double walkSeconds = 0.0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                screen.Draw();
                const double draw = SecondsSince(start);
                start = std::chrono::steady_clock::now();
                screen.Walk();
                walkSeconds += SecondsSince(start);
                drawSeconds += draw;
                state.SetIterationTime(draw);
            }
            const auto n = static_cast<double>(state.iterations());
            const desktop::Renderer::Stats& stats = screen.Stats();
            state.counters["elements"] = static_cast<double>(stats.images + stats.texts);
            state.counters["triangles"] = static_cast<double>(stats.triangles);
            state.counters["draw_ms"] = drawSeconds / n * 1e3;
            state.counters["walk_ms"] = walkSeconds / n * 1e3;
            state.counters["ratio"] = walkSeconds > 0.0 ? drawSeconds / walkSeconds : 0.0;
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
