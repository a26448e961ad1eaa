// Frame cost of the night mode's overlay: both level pictures with the darkness and the
// torch's circle of light over each, against a same-pixels floor.
//
// The screen: the portrait level screen's two 640 x 480 pictures (scaled 0.9) on a
// 1080 x 1920 software target (the 640 x 1136 reference scaled by 1.69). Each iteration draws
// the night frame, the torch moved a step along a circle between frames as the round moves it,
// and then the floor's frame of the same pixels, and times the two apart; "ratio" is the
// night frame's cost over the floor's (goal: at most 1.2).
//
// The floor is a bare SDL program on the same kind of target writing the same pixels in the
// fewest, cheapest operations: it writes each pixel outside the pictures once (letterbox and
// background, no full clear), and for each picture copies only the part the torch's square
// shows from the picture as drawn (its pixels taken from a frame of the engine), copies the
// darkness around that square from a plain opaque texture (a copy, no blending), and blends the
// torch's soft rim from a mask of the torch's size, leaving out the square inside the clear disc,
// which the picture alone fills; its copies go as the whole 16-pixel blocks of their rows and
// the rest apart, the way SDL's software copy writes them fastest. "plain_ms" is the frame with the
// pictures alone (no darkness); "differing_pixels" counts the pixels of the two night frames that
// differ by more than 2 in a channel, which shows the floor writes the same picture.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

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

// The screen rectangle of an object's rect (axis-aligned objects only; world units are the
// viewport's pixels, y up from its bottom edge).
SDL_Rect ScreenRect(const GameObject& object, const SDL_Rect& view) {
    const auto corners = object.rect().WorldCorners();
    const int bottom = view.y + view.h;
    const int x0 = view.x + static_cast<int>(std::lround(corners[0].x));
    const int x1 = view.x + static_cast<int>(std::lround(corners[2].x));
    const int y0 = bottom - static_cast<int>(std::lround(corners[2].y));
    const int y1 = bottom - static_cast<int>(std::lround(corners[0].y));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The bare SDL night frame: the same pixels at the least cost.
class NightFloor {
  public:
    struct Place {
        SDL_Rect rect;        // the picture (and its darkness) on the target
        SDL_FPoint centre{};  // the torch on the target
        float radius = 0.0f;  // in target pixels
    };

    // `plain` is a frame of the pictures alone; the pictures' pixels are taken from it, as
    // drawn, at `places` (top to bottom), so the floor copies exactly the same pixels.
    NightFloor(SDL_Renderer* target, SDL_Surface* plain, const std::vector<SDL_Rect>& places,
               SDL_Color dark, SDL_Rect view, SDL_Color background, SDL_Color letterbox)
        : target_(target), view_(view), background_(background), letterbox_(letterbox) {
        for (SDL_Rect place : places) {
            SDL_Surface* drawn =
                SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_SetSurfaceBlendMode(plain, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(plain, &place, drawn, nullptr);
            SDL_Texture* picture = SDL_CreateTextureFromSurface(target_, drawn);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_FreeSurface(drawn);
            pictures_.push_back(picture);
        }
        const SDL_Rect drawn = places.front();
        SDL_Surface* darkness =
            SDL_CreateRGBSurfaceWithFormat(0, drawn.w, drawn.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(darkness, nullptr, SDL_MapRGBA(darkness->format, dark.r, dark.g, dark.b, 255));
        dark_ = SDL_CreateTextureFromSurface(target_, darkness);
        SDL_SetTextureBlendMode(dark_, SDL_BLENDMODE_NONE);
        SDL_FreeSurface(darkness);
        darkColor_ = dark;
    }
    ~NightFloor() {
        pictures_.push_back(dark_);
        pictures_.push_back(mask_);
        for (SDL_Texture* texture : pictures_) {
            if (texture != nullptr)
                SDL_DestroyTexture(texture);
        }
    }
    NightFloor(const NightFloor&) = delete;
    NightFloor& operator=(const NightFloor&) = delete;

    // `places` from top to bottom, one above the other.
    void Draw(const std::vector<Place>& places) {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
        // Each screen pixel outside the pictures is written once: the letterbox beside the
        // viewport, the background between and beside the pictures.
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(target_, &width, &height);
        SDL_SetRenderDrawColor(target_, letterbox_.r, letterbox_.g, letterbox_.b, 255);
        const SDL_Rect bars[4] = {{0, 0, width, view_.y},
                                  {0, view_.y + view_.h, width, height - view_.y - view_.h},
                                  {0, view_.y, view_.x, view_.h},
                                  {view_.x + view_.w, view_.y, width - view_.x - view_.w, view_.h}};
        Fill(bars);
        SDL_SetRenderDrawColor(target_, background_.r, background_.g, background_.b, 255);
        int y = view_.y;
        for (const Place& place : places) {
            const SDL_Rect& p = place.rect;
            const SDL_Rect around[3] = {{view_.x, y, view_.w, p.y - y},
                                        {view_.x, p.y, p.x - view_.x, p.h},
                                        {p.x + p.w, p.y, view_.x + view_.w - p.x - p.w, p.h}};
            Fill(around);
            y = p.y + p.h;
        }
        const SDL_Rect below[1] = {{view_.x, y, view_.w, view_.y + view_.h - y}};
        Fill(below);
        for (std::size_t i = 0; i < places.size(); ++i)
            DrawOne(places[i], pictures_[i]);
        SDL_RenderSetClipRect(target_, nullptr);
        SDL_RenderPresent(target_);
    }

  private:
    // An unblended copy as the renderer makes it (Renderer::CopyRect): the whole 16-pixel
    // blocks of its rows apart from the rest, which SDL's software copy writes fastest.
    void CopyUnblended(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to) {
        const int whole = to.w / 16 * 16;
        if (whole == 0 || whole == to.w) {
            SDL_RenderCopy(target_, texture, &from, &to);
            return;
        }
        const SDL_Rect blocksFrom{from.x, from.y, whole, from.h};
        const SDL_Rect blocksTo{to.x, to.y, whole, to.h};
        const SDL_Rect restFrom{from.x + whole, from.y, from.w - whole, from.h};
        const SDL_Rect restTo{to.x + whole, to.y, to.w - whole, to.h};
        SDL_RenderCopy(target_, texture, &blocksFrom, &blocksTo);
        SDL_RenderCopy(target_, texture, &restFrom, &restTo);
    }

    template <std::size_t N>
    void Fill(const SDL_Rect (&rects)[N]) {
        for (const SDL_Rect& rect : rects) {
            if (rect.w > 0 && rect.h > 0)
                SDL_RenderFillRect(target_, &rect);
        }
    }

    void DrawOne(const Place& place, SDL_Texture* picture) {
        const SDL_Rect& box = place.rect;
        const int r = static_cast<int>(std::lround(place.radius));
        const int size = 2 * r;
        MakeMask(r);
        const SDL_Rect square{static_cast<int>(std::lround(place.centre.x)) - r,
                              static_cast<int>(std::lround(place.centre.y)) - r, size, size};
        SDL_Rect shown;
        if (SDL_IntersectRect(&square, &box, &shown)) {
            const SDL_Rect from{shown.x - box.x, shown.y - box.y, shown.w, shown.h};
            CopyUnblended(picture, from, shown);
        } else {
            shown = {box.x, box.y, 0, 0};
        }
        const SDL_Rect bands[4] = {
            {box.x, box.y, box.w, shown.y - box.y},
            {box.x, shown.y + shown.h, box.w, box.y + box.h - shown.y - shown.h},
            {box.x, shown.y, shown.x - box.x, shown.h},
            {shown.x + shown.w, shown.y, box.x + box.w - shown.x - shown.w, shown.h}};
        for (const SDL_Rect& band : bands) {
            if (band.w > 0 && band.h > 0) {
                CopyUnblended(dark_, {0, 0, band.w, band.h}, band);
            }
        }
        if (shown.w <= 0 || shown.h <= 0)
            return;
        SDL_RenderSetClipRect(target_, &box);
        const int inner = static_cast<int>(std::floor(static_cast<float>(r) * 0.8f /
                                                      std::numbers::sqrt2_v<float>)) -
                          1;
        const int lo = r - std::max(0, inner);
        const int hi = r + std::max(0, inner);
        const SDL_Rect pieces[4] = {{0, 0, size, lo},
                                    {0, hi, size, size - hi},
                                    {0, lo, lo, hi - lo},
                                    {hi, lo, size - hi, hi - lo}};
        for (const SDL_Rect& piece : pieces) {
            if (piece.w <= 0 || piece.h <= 0)
                continue;
            const SDL_Rect to{square.x + piece.x, square.y + piece.y, piece.w, piece.h};
            SDL_RenderCopy(target_, mask_, &piece, &to);
        }
        SDL_RenderSetClipRect(target_, nullptr);
    }

    // The dark colour with the rim's darkness as alpha, for a torch of radius `r`; made once.
    void MakeMask(int r) {
        if (mask_ != nullptr && maskRadius_ == r)
            return;
        if (mask_ != nullptr)
            SDL_DestroyTexture(mask_);
        const int size = 2 * r;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                  y * surface->pitch);
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(r);
                const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(r);
                const float dark = desktop::NightOverlayMesh::DarknessAt(std::hypot(dx, dy),
                                                                         static_cast<float>(r));
                row[x] = SDL_MapRGBA(surface->format, darkColor_.r, darkColor_.g, darkColor_.b,
                                     static_cast<Uint8>(std::lround(dark * 255.0f)));
            }
        }
        mask_ = SDL_CreateTextureFromSurface(target_, surface);
        SDL_SetTextureBlendMode(mask_, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(surface);
        maskRadius_ = r;
    }

    SDL_Renderer* target_;
    SDL_Rect view_;
    SDL_Color background_;
    SDL_Color letterbox_;
    std::vector<SDL_Texture*> pictures_;
    SDL_Texture* dark_ = nullptr;
    SDL_Texture* mask_ = nullptr;
    int maskRadius_ = -1;
    SDL_Color darkColor_{};
};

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
        floorSurface_ =
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        floorTarget_ = SDL_CreateSoftwareRenderer(floorSurface_);
        Build();
        host_->GetEngine().Step(1.0 / 60.0);
        const desktop::Viewport& v = renderer_->GetViewport();
        view_ = {v.x, v.y, v.width, v.height};
        // The colours as the renderer writes them: its background and letterbox, the
        // overlays' darkness.
        SetNight(true);
        Draw();  // uploads the pictures at their drawn size
        SetNight(false);
        Draw();
        std::vector<SDL_Rect> places;
        for (const GameObject* overlay : overlays_)
            places.push_back(ScreenRect(*overlay, view_));
        floor_ = std::make_unique<NightFloor>(floorTarget_, surface_, places,
                                              SDL_Color{5, 5, 15, 255}, view_,
                                              SDL_Color{20, 23, 33, 255}, SDL_Color{5, 5, 8, 255});
    }
    ~Screen() {
        renderer_.reset();
        floor_.reset();
        if (floorTarget_ != nullptr)
            SDL_DestroyRenderer(floorTarget_);
        if (floorSurface_ != nullptr)
            SDL_FreeSurface(floorSurface_);
        if (target_ != nullptr)
            SDL_DestroyRenderer(target_);
        if (surface_ != nullptr)
            SDL_FreeSurface(surface_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Ok() const { return host_ != nullptr && target_ != nullptr && floorTarget_ != nullptr; }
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

    // Pixels of the night frame and the floor's frame, drawn for the torch as it stands, that
    // differ by more than `tolerance` in a channel: the floor must write the same picture.
    int DifferingPixels(int tolerance) {
        SetNight(true);
        Draw();
        DrawFloor();
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(floorSurface_->pixels) + y * floorSurface_->pitch);
            for (int x = 0; x < kWidth; ++x) {
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = static_cast<int>((a[x] >> shift) & 0xFF) -
                                  static_cast<int>((b[x] >> shift) & 0xFF);
                    if (d > tolerance || d < -tolerance) {
                        ++differing;
                        break;
                    }
                }
            }
        }
        return differing;
    }

    // The floor's frame of the torch as it stands.
    void DrawFloor() {
        std::vector<NightFloor::Place> places;
        for (const GameObject* overlay : overlays_) {
            NightFloor::Place place;
            place.rect = ScreenRect(*overlay, view_);
            const engine::Rect local = overlay->rect().Rect();
            const auto torch = desktop::NightOverlayMesh::TorchIn(*material_, local);
            if (torch) {
                const float sx = static_cast<float>(place.rect.w) / local.width;
                const float sy = static_cast<float>(place.rect.h) / local.height;
                place.centre = {static_cast<float>(place.rect.x) + (torch->centre.x - local.x) * sx,
                                static_cast<float>(place.rect.y + place.rect.h) -
                                    (torch->centre.y - local.y) * sy};
                place.radius = torch->radius * sy;
            }
            places.push_back(place);
        }
        floor_->Draw(places);
    }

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
    SDL_Rect view_{};
    SDL_Surface* floorSurface_ = nullptr;
    SDL_Renderer* floorTarget_ = nullptr;
    std::unique_ptr<NightFloor> floor_;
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
    benchmark::RegisterBenchmark("BM_NightOverlayAgainstFloor",
                                 [&screen](benchmark::State& state) {
                                     double plainSeconds = 0.0;
                                     double nightSeconds = 0.0;
                                     double floorSeconds = 0.0;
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
                                         start = std::chrono::steady_clock::now();
                                         screen.DrawFloor();
                                         floorSeconds += SecondsSince(start);
                                         state.SetIterationTime(night);
                                     }
                                     const auto n = static_cast<double>(state.iterations());
                                     state.counters["night_triangles"] = triangles;
                                     state.counters["plain_ms"] = plainSeconds / n * 1e3;
                                     state.counters["night_ms"] = nightSeconds / n * 1e3;
                                     state.counters["floor_ms"] = floorSeconds / n * 1e3;
                                     state.counters["ratio"] =
                                         floorSeconds > 0.0 ? nightSeconds / floorSeconds : 0.0;
                                     state.counters["differing_pixels"] = screen.DifferingPixels(2);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
