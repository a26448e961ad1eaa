#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/Renderer.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Picture.h"

namespace desktop::test {

// A host on a manual clock with in-memory settings, for tests that draw. Its art root is an
// empty folder, so nothing depends on generated art unless a test registers pictures.
inline std::unique_ptr<AppHost> MakeHost(std::string* error = nullptr) {
    const std::filesystem::path empty =
        std::filesystem::path(::testing::TempDir()) / "spotdiff_no_art";
    std::filesystem::create_directories(empty);
    AppHost::Options options;
    // A player who answered the consent questions before: the home window is on top.
    options.consentGiven = true;
    options.manualClock = true;
    options.artRoot = empty;
    std::string message;
    auto host = AppHost::Create(options, message);
    if (error != nullptr)
        *error = message;
    return host;
}

// A root canvas scaled to the reference of the orientation, as the game's windows are.
inline engine::GameObject* MakeCanvas(engine::ObjectWorld& world, bool portrait,
                                      const char* name = "Canvas") {
    engine::GameObject* root = world.CreateObject(name);
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution(portrait ? engine::Vector2{640, 1136}
                                            : engine::Vector2{1136, 640});
    scaler->SetMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
    return root;
}

// A child with an image of a plain colour, centred at `position` in its parent.
inline engine::Image* AddBox(engine::GameObject& parent, const char* name, engine::Vector2 position,
                             engine::Vector2 size, engine::Color color) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent);
    object->rect().SetAnchoredPosition(position);
    object->rect().SetSizeDelta(size);
    auto* image = object->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

// An SDL software renderer on an ARGB8888 memory surface of its own, for tests that draw
// with SDL or a texture cache directly.
class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ != nullptr)
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~SoftwareTarget() {
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr)
            SDL_FreeSurface(surface_);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    SDL_Renderer* Get() const { return renderer_; }
    const SDL_Surface* Surface() const { return surface_; }
    // The stored ARGB8888 pixel at target pixel (x, y) from the top-left.
    Uint32 Pixel(int x, int y) const {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                               y * surface_->pitch)[x];
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// The program's renderer on a software target, kept across frames (screenshots make a new one
// per capture).
class OffscreenTarget {
  public:
    OffscreenTarget(AppHost& host, int width, int height) : host_(host), target_(width, height) {
        renderer_ = std::make_unique<Renderer>(target_.Get(), host.Fonts());
        renderer_->SetViewport(host.Resize(width, height).viewport);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    Renderer& GetRenderer() { return *renderer_; }

    // One engine frame, then a draw.
    void Frame() {
        host_.GetEngine().Step(1.0 / 60.0);
        renderer_->DrawFrame(host_.World());
    }

    // The drawn pixel at target pixel (x, y) from the top-left.
    engine::Color32 At(int x, int y) const {
        const Uint32 p = target_.Pixel(x, y);
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                static_cast<std::uint8_t>(p), 255};
    }
    // The pixel under a world point.
    engine::Color32 AtWorld(engine::Vector2 world) const {
        const Viewport& v = renderer_->GetViewport();
        return At(v.x + static_cast<int>(world.x), v.y + v.height - 1 - static_cast<int>(world.y));
    }

  private:
    AppHost& host_;
    SoftwareTarget target_;  // outlives the renderer, which is destroyed first
    std::unique_ptr<Renderer> renderer_;
};

// Channels within `tolerance` of each other.
inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(engine::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// A host with a portrait canvas, fresh for each test.
class HostWithCanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        host_ = MakeHost(&error);
        ASSERT_TRUE(host_) << error;
        canvas_ = MakeCanvas(host_->World(), true);
    }

    std::unique_ptr<AppHost> host_;
    engine::GameObject* canvas_ = nullptr;
};

}  // namespace desktop::test
