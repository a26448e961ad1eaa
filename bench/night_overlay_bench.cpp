// Frame cost of the night mode's overlay: both level pictures with the darkness and the
// torch's circle of light over each, against the two pictures alone.
//
// The screen: the portrait level screen's two 640 x 480 pictures (scaled 0.9) on a
// 1080 x 1920 software target (the 640 x 1136 reference scaled by 1.69). Each iteration draws
// a frame without the overlays and one with them, the torch moved a step along a circle
// between frames as the round moves it, and times the two apart; "ratio" is the night
// frame's cost over the plain one's (goal: at most 1.5).
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "app/AppHost.h"
#include "app/NightOverlayMesh.h"
#include "app/Renderer.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Sprite.h"
#include "play/NightTorch.h"

namespace {

using namespace engine;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// A busy photo-like picture: bands of colour with a checker of detail.
std::shared_ptr<Picture> Photo(int width, int height) {
    auto picture = std::make_shared<Picture>(width, height, "photo");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y,
                              {static_cast<std::uint8_t>(x * 255 / width),
                               static_cast<std::uint8_t>(y * 255 / height),
                               static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 120 + 60), 255});
    return picture;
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
        SetNight(true);
        Draw();  // uploads the pictures at their drawn size
        SetNight(false);
        Draw();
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
        SDL_RenderPresent(target_);
    }
    void SetNight(bool on) {
        for (GameObject* overlay : overlays_)
            overlay->SetActive(on);
    }
    // The torch a step further on a circle round the picture's centre.
    void MoveTorch() {
        angle_ += 0.05f;
        material_->SetVector("_Position",
                             spotdiff::NightTorch::PositionParameter(
                                 {std::cos(angle_) * 200.0f, std::sin(angle_) * 120.0f, 0.0f}));
    }
    const desktop::Renderer::Stats& Stats() const { return renderer_->LastFrame(); }

  private:
    void Build() {
        GameObject* root = host_->World().CreateObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        const auto photo = std::make_shared<Sprite>(Photo(640, 480));
        material_ = std::make_shared<Material>(std::string(desktop::NightOverlayMesh::kShader));
        material_->SetFloat("_Radius", spotdiff::NightTorch::kLitRadius);
        for (const float y : {178.0f, -266.0f}) {
            GameObject* holder = GameObject::Create("img_photo", root);
            holder->rect().SetAnchoredPosition({0.0f, y});
            holder->rect().SetSizeDelta({640.0f, 480.0f});
            holder->rect().SetLocalScale({0.9f, 0.9f, 1.0f});
            holder->AddComponent<Image>()->SetSprite(photo);
            GameObject* overlay = GameObject::Create("nightModeObj", holder);
            overlay->rect().SetSizeDelta({640.0f, 480.0f});
            auto* image = overlay->AddComponent<Image>();
            image->SetColor({0.02f, 0.02f, 0.06f, 1.0f});
            image->SetMaterial(material_);
            overlays_.push_back(overlay);
        }
        MoveTorch();
    }

    std::unique_ptr<desktop::AppHost> host_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<desktop::Renderer> renderer_;
    std::shared_ptr<Material> material_;
    std::vector<GameObject*> overlays_;
    float angle_ = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Screen screen;
    if (!screen.Ok()) {
        std::fprintf(stderr,
                     "night_overlay_bench: the fonts or the software renderer are missing\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_NightOverlayAgainstPicturesAlone",
                                 [&screen](benchmark::State& state) {
                                     double plainSeconds = 0.0;
                                     double nightSeconds = 0.0;
                                     int triangles = 0;
                                     for (auto _ : state) {
                                         screen.SetNight(false);
                                         auto start = std::chrono::steady_clock::now();
                                         screen.Draw();
                                         plainSeconds += SecondsSince(start);
                                         screen.SetNight(true);
                                         screen.MoveTorch();
                                         start = std::chrono::steady_clock::now();
                                         screen.Draw();
                                         const double night = SecondsSince(start);
                                         nightSeconds += night;
                                         triangles = screen.Stats().triangles;
                                         state.SetIterationTime(night);
                                     }
                                     const auto n = static_cast<double>(state.iterations());
                                     state.counters["night_triangles"] = triangles;
                                     state.counters["plain_ms"] = plainSeconds / n * 1e3;
                                     state.counters["night_ms"] = nightSeconds / n * 1e3;
                                     state.counters["ratio"] =
                                         plainSeconds > 0.0 ? nightSeconds / plainSeconds : 0.0;
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
