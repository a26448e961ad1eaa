#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/AppHost.h"
#include "engine/GameObject.h"
#include "frame/windows/StackManager.h"

namespace desktop::test {

// The program's home view headless: a host on a manual clock with the build's interface art,
// "MainScene" open and drawn into an offscreen target each frame, so a test can click through
// the window stack and look at the pixels. Derived fixtures set up what they need first (a
// system language, say) and then call OpenMainScene.
class MainSceneFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void OpenMainScene() {
        AppHost::Options options;
        // A player who answered the consent questions before: the home window is on top.
        options.consentGiven = true;
        options.manualClock = true;
        std::string error;
        host_ = AppHost::Create(options, error);
        ASSERT_TRUE(host_) << error;
        target_ = std::make_unique<OffscreenTarget>(*host_, 640, 1136);
        ASSERT_TRUE(host_->Open("MainScene", "", error)) << error;
        Frames(2);
    }

    void TearDown() override {
        target_.reset();
        host_.reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            target_->Frame();
    }
    // Frames until `seconds` have passed (rounded to whole frames).
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    // A press and release at the object's centre a frame apart, as the input mapper reports a
    // click.
    void Click(const std::string& path) {
        engine::GameObject* object = engine::GameObject::Find(path);
        ASSERT_NE(object, nullptr) << path;
        const auto corners = object->rect().WorldCorners();
        const engine::Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        host_->GetInput().PointerDown(centre);
        Frames(1);
        host_->GetInput().PointerUp(centre);
        Frames(1);
    }

    // The name of the window on top of the stack.
    std::string Top() const {
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        return stack != nullptr ? stack->PeekScreenName() : "<no stack>";
    }

    std::unique_ptr<AppHost> host_;
    std::unique_ptr<OffscreenTarget> target_;
};

}  // namespace desktop::test
