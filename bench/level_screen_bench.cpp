// Frame cost of the level screen in the software renderer at 1080 x 1920, against the floor.
//
// The screen (a model of the level screen): the top bar (a plain-colour strip, a sliced
// panel, three icons, two texts), two 640 x 480 level pictures drawn 1080 x 810, and over
// them four patch holders of ten patches each (small pictures, drawn at the canvas scale of
// 1.69), under a root canvas scaled from 640 x 1136.
//
// The floor is a bare SDL program on the same kind of target: it clears, then copies the same
// picture pixels, already scaled to their drawn size, to the same screen rectangles (the
// sliced panel as one texture of its drawn size, texts as textures of their rect), and fills
// the plain quads as rectangles. It does no tree walk, no geometry and no cache look-ups.
//
// The stretching renderer is the same renderer with its direct paths off
// (Renderer::SetDirectDraw): every image stretched from its picture as triangles, plain quads
// as triangles, as the renderer drew before the direct paths.
//
// Each iteration draws one frame with the renderer, one with the stretching renderer and one
// with the floor, timed apart, so all sides share the machine's load; the ratios come from
// those triples.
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
#include "app/Screenshot.h"
#include "engine/Canvas.h"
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

// A busy picture (so no scaler gets an easy flat area): stripes, rings and noise.
std::shared_ptr<Picture> Busy(int width, int height, std::uint32_t seed, bool roundAlpha) {
    auto picture = std::make_shared<Picture>(width, height, "busy");
    std::uint32_t s = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            s = s * 1664525u + 1013904223u;
            const auto noise = static_cast<int>((s >> 24) & 31u);
            const int ring = static_cast<int>(std::hypot(x - width / 2, y - height / 3)) % 24;
            const auto r = static_cast<std::uint8_t>(std::min(255, (x * 255) / width + noise));
            const auto g = static_cast<std::uint8_t>(std::min(255, ring * 10 + noise));
            const auto b = static_cast<std::uint8_t>(((x / 7 + y / 5) % 2) * 120 + noise * 3);
            std::uint8_t a = 255;
            if (roundAlpha) {
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
                a = dx * dx + dy * dy <= 0.25f ? 255 : 0;
            }
            picture->SetPixel(x, y, {r, g, b, a});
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

// The bare SDL frame: what each element of the screen costs at least.
class Floor {
  public:
    explicit Floor(SDL_Renderer* target) : target_(target) {}
    ~Floor() {
        for (const Op& op : ops_) {
            if (op.texture != nullptr)
                SDL_DestroyTexture(op.texture);
        }
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // A copy of `picture`'s pixels scaled to `place` (screen pixels).
    void AddPicture(const Picture& picture, SDL_Rect place) {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<Color32*>(picture.Pixels().data()), picture.Width(), picture.Height(), 32,
            picture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* scaled =
            SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SoftStretchLinear(source, nullptr, scaled, nullptr);
        bool opaque = true;
        for (const Color32& c : picture.Pixels())
            opaque = opaque && c.a == 255;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(target_, scaled);
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(scaled);
        SDL_FreeSurface(source);
        ops_.push_back({texture, place, {}});
    }
    // A blended texture of `place`'s size (a text raster).
    void AddRaster(SDL_Rect place) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 60, 50, 80, 200));
        SDL_Texture* texture = SDL_CreateTextureFromSurface(target_, surface);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(surface);
        ops_.push_back({texture, place, {}});
    }
    void AddFill(SDL_Rect place, SDL_Color color) { ops_.push_back({nullptr, place, color}); }

    void Draw() {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target_, 20, 22, 33, 255);
        SDL_RenderClear(target_);
        for (const Op& op : ops_) {
            if (op.texture != nullptr) {
                SDL_RenderCopy(target_, op.texture, nullptr, &op.place);
            } else {
                SDL_SetRenderDrawBlendMode(
                    target_, op.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(target_, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRect(target_, &op.place);
            }
        }
        SDL_RenderPresent(target_);
    }

  private:
    struct Op {
        SDL_Texture* texture;
        SDL_Rect place;
        SDL_Color color;
    };
    SDL_Renderer* target_;
    std::vector<Op> ops_;
};

class LevelScreen {
  public:
    LevelScreen() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_)
            return;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        target_ = SDL_CreateSoftwareRenderer(surface_);
        floorSurface_ =
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        floorTarget_ = SDL_CreateSoftwareRenderer(floorSurface_);
        stretchSurface_ =
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        stretchTarget_ = SDL_CreateSoftwareRenderer(stretchSurface_);
        renderer_ = std::make_unique<desktop::Renderer>(target_, host_->Fonts());
        renderer_->SetViewport(host_->Resize(kWidth, kHeight).viewport);
        stretching_ = std::make_unique<desktop::Renderer>(stretchTarget_, host_->Fonts());
        stretching_->SetViewport(renderer_->GetViewport());
        stretching_->SetDirectDraw(false);
        floor_ = std::make_unique<Floor>(floorTarget_);
        Build();
        host_->GetEngine().Step(1.0 / 60.0);
        Draw();  // rasters the texts and uploads the pictures
        DrawStretching();
    }
    ~LevelScreen() {
        renderer_.reset();
        stretching_.reset();
        floor_.reset();
        for (SDL_Renderer* r : {target_, floorTarget_, stretchTarget_}) {
            if (r != nullptr)
                SDL_DestroyRenderer(r);
        }
        for (SDL_Surface* s : {surface_, floorSurface_, stretchSurface_}) {
            if (s != nullptr)
                SDL_FreeSurface(s);
        }
    }
    LevelScreen(const LevelScreen&) = delete;
    LevelScreen& operator=(const LevelScreen&) = delete;

    bool Ok() const {
        return host_ != nullptr && target_ != nullptr && floorTarget_ != nullptr &&
               stretchTarget_ != nullptr;
    }
    void Draw() {
        renderer_->DrawFrame(host_->World());
        SDL_RenderPresent(target_);
    }
    void DrawStretching() {
        stretching_->DrawFrame(host_->World());
        SDL_RenderPresent(stretchTarget_);
    }
    SDL_Surface* Frame() const { return surface_; }
    SDL_Surface* StretchedFrame() const { return stretchSurface_; }
    // Zooms the first level picture (with its patches) about its top-left corner.
    void Zoom(float scale) { zoomed_->rect().SetLocalScale({scale, scale, 1.0f}); }
    void DrawFloor() { floor_->Draw(); }
    const desktop::Renderer::Stats& Stats() const { return renderer_->LastFrame(); }

  private:
    // The screen rectangle of an object's rect (axis-aligned objects only).
    static SDL_Rect ScreenRect(const GameObject& object) {
        const auto corners = object.rect().WorldCorners();
        const int x0 = static_cast<int>(std::lround(corners[0].x));
        const int x1 = static_cast<int>(std::lround(corners[2].x));
        const int y0 = kHeight - static_cast<int>(std::lround(corners[2].y));
        const int y1 = kHeight - static_cast<int>(std::lround(corners[0].y));
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void Build() {
        GameObject* root = host_->World().CreateObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();  // 640 x 1136, by width
        // Everything placed below is positioned now, so the floor can take the rectangles.
        host_->GetEngine().Step(1.0 / 60.0);

        GameObject* bar = Place(*root, "TopBar", {0, 0}, {640, 90});
        bar->AddComponent<Image>()->SetColor({0.16f, 0.18f, 0.3f, 1.0f});
        GameObject* panel = Place(*bar, "Panel", {170, -12}, {300, 66});
        auto* panelImage = panel->AddComponent<Image>();
        const auto panelPicture = Busy(96, 96, 7, false);
        panelImage->SetSprite(std::make_shared<Sprite>(panelPicture));
        panelImage->SetType(Image::Type::Sliced);
        panelImage->SetBorder({24, 24, 24, 24});
        const auto iconPicture = Busy(96, 96, 11, true);
        const auto iconSprite = std::make_shared<Sprite>(iconPicture);
        std::vector<GameObject*> icons;
        for (int i = 0; i < 3; ++i) {
            GameObject* icon =
                Place(*bar, "Icon" + std::to_string(i), {12.0f + 52.0f * i, -20}, {48, 48});
            icon->AddComponent<Image>()->SetSprite(iconSprite);
            icons.push_back(icon);
        }
        std::vector<GameObject*> labels;
        for (int i = 0; i < 2; ++i) {
            GameObject* label =
                Place(*bar, "Label" + std::to_string(i), {490.0f, -10.0f - 36.0f * i}, {140, 34});
            auto* text = label->AddComponent<Text>();
            text->SetText(i == 0 ? "Level 12" : "3 / 10");
            text->SetFontSize(24);
            text->SetAlignment(Alignment::MiddleCenter);
            labels.push_back(label);
        }

        std::vector<std::pair<GameObject*, std::shared_ptr<Picture>>> pictures;
        std::vector<std::pair<GameObject*, std::shared_ptr<Picture>>> patches;
        for (int p = 0; p < 2; ++p) {
            const float top = -100.0f - static_cast<float>(p) * 490.0f;
            GameObject* holder = Place(*root, "Picture" + std::to_string(p), {0, top}, {640, 480});
            auto picture = Busy(640, 480, 100u + static_cast<std::uint32_t>(p), false);
            holder->AddComponent<Image>()->SetSprite(std::make_shared<Sprite>(picture));
            pictures.emplace_back(holder, picture);
            if (p == 0)
                zoomed_ = holder;
            for (int h = 0; h < 2; ++h) {
                GameObject* patchHolder =
                    Place(*holder, "Holder" + std::to_string(h), {0, 0}, {640, 480});
                for (int k = 0; k < 10; ++k) {
                    const int w = 30 + (k * 7 + h * 13) % 50;
                    const int ht = 30 + (k * 11 + h * 5) % 40;
                    auto patch =
                        Busy(w, ht, 1000u + static_cast<std::uint32_t>(p * 100 + h * 10 + k),
                             k % 3 == 0);
                    const float x = 20.0f + static_cast<float>((k * 61 + h * 29) % 560);
                    const float y = -20.0f - static_cast<float>((k * 43 + h * 71) % 400);
                    GameObject* object = Place(*patchHolder, "Patch" + std::to_string(k), {x, y},
                                               {static_cast<float>(w), static_cast<float>(ht)});
                    object->AddComponent<Image>()->SetSprite(std::make_shared<Sprite>(patch));
                    patches.emplace_back(object, patch);
                }
            }
        }
        GameObject* strip = Place(*root, "Strip", {0, -1080}, {640, 12});
        strip->AddComponent<Image>()->SetColor({0.9f, 0.5f, 0.2f, 0.85f});

        // The floor: the same elements in the same order (tree order: bar, its panel, icons
        // and labels, then the pictures with their patches, then the strip).
        floor_->AddFill(ScreenRect(*bar), {41, 46, 77, 255});
        floor_->AddPicture(*panelPicture, ScreenRect(*panel));
        for (GameObject* icon : icons)
            floor_->AddPicture(*iconPicture, ScreenRect(*icon));
        for (GameObject* label : labels) {
            SDL_Rect r = ScreenRect(*label);
            r = {r.x + r.w / 4, r.y + r.h / 6, r.w / 2, r.h * 2 / 3};  // about the raster's size
            floor_->AddRaster(r);
        }
        std::size_t next = 0;
        for (const auto& [object, picture] : pictures) {
            floor_->AddPicture(*picture, ScreenRect(*object));
            for (int k = 0; k < 20; ++k, ++next)
                floor_->AddPicture(*patches[next].second, ScreenRect(*patches[next].first));
        }
        floor_->AddFill(ScreenRect(*strip), {230, 128, 51, 217});
    }

    std::unique_ptr<desktop::AppHost> host_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    SDL_Surface* floorSurface_ = nullptr;
    SDL_Renderer* floorTarget_ = nullptr;
    SDL_Surface* stretchSurface_ = nullptr;
    SDL_Renderer* stretchTarget_ = nullptr;
    std::unique_ptr<desktop::Renderer> renderer_;
    std::unique_ptr<desktop::Renderer> stretching_;
    std::unique_ptr<Floor> floor_;
    GameObject* zoomed_ = nullptr;
};

// The top-left `width` x `height` pixels of the level picture's place in a frame, as a PNG.
bool WriteCrop(SDL_Surface* frame, int width, int height, const std::string& file) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr)
        return false;
    constexpr int kTop = 169;  // 100 canvas units below the top, at the canvas scale
    Picture crop(width, height, "crop");
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const Color32*>(rgba->pixels) +
                          static_cast<std::ptrdiff_t>(y + kTop) * (rgba->pitch / 4);
        for (int x = 0; x < width; ++x) {
            Color32 c = row[x];
            c.a = 255;
            crop.SetPixel(x, y, c);
        }
    }
    SDL_FreeSurface(rgba);
    std::string error;
    if (!desktop::Screenshot::WritePng(crop, file, error)) {
        std::fprintf(stderr, "level_screen_bench: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The screen lives in main, so it goes before the thread's engine state at exit.
//
// `--screenshots=PREFIX` draws the first level picture zoomed 1.8x with the stretching
// renderer and with the renderer, and writes the top-left 540 x 400 pixels of each to
// PREFIX-stretched.png and PREFIX-fitted.png instead of benchmarking.
int main(int argc, char** argv) {
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--screenshots=", 0) == 0)
            shots = arg.substr(14);
    }
    if (shots.empty())
        benchmark::Initialize(&argc, argv);
    LevelScreen screen;
    if (!screen.Ok()) {
        std::fprintf(stderr,
                     "level_screen_bench: the fonts or the software renderer are missing\n");
        return 1;
    }
    if (!shots.empty()) {
        screen.Zoom(1.8f);
        screen.Draw();
        screen.DrawStretching();
        const bool ok = WriteCrop(screen.StretchedFrame(), 540, 400, shots + "-stretched.png") &&
                        WriteCrop(screen.Frame(), 540, 400, shots + "-fitted.png");
        return ok ? 0 : 1;
    }
    benchmark::RegisterBenchmark(
        "BM_LevelScreenAgainstFloor",
        [&screen](benchmark::State& state) {
            double rendererSeconds = 0.0;
            double stretchSeconds = 0.0;
            double floorSeconds = 0.0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                screen.Draw();
                const double frame = SecondsSince(start);
                start = std::chrono::steady_clock::now();
                screen.DrawStretching();
                stretchSeconds += SecondsSince(start);
                start = std::chrono::steady_clock::now();
                screen.DrawFloor();
                floorSeconds += SecondsSince(start);
                rendererSeconds += frame;
                state.SetIterationTime(frame);
            }
            const auto n = static_cast<double>(state.iterations());
            state.counters["renderer_ms"] = rendererSeconds / n * 1e3;
            state.counters["floor_ms"] = floorSeconds / n * 1e3;
            state.counters["stretching_ms"] = stretchSeconds / n * 1e3;
            state.counters["per_floor"] = floorSeconds > 0.0 ? rendererSeconds / floorSeconds : 0.0;
            state.counters["per_stretching"] =
                stretchSeconds > 0.0 ? rendererSeconds / stretchSeconds : 0.0;
            const desktop::Renderer::Stats& stats = screen.Stats();
            state.counters["elements"] = static_cast<double>(stats.images + stats.texts);
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
