/*
 * Plays a test advert by showing a window and counting its time down on the engine's update phase.
 * Show registers the per-frame tick and builds the window; the tick or the close button then leads
 * to End, the one place that reports an outcome. showing_ marks the time between the two and makes
 * a second Show or End do nothing. Each Show that returns true leads to one report, unless the
 * service is destroyed first.
 */
#include "platform/LocalRewardedVideos.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/WindowLibrary.h"
#include "platform/AppLifecycle.h"

namespace platform {

namespace {

void Cover(bool covered) {
    if (AppLifecycle* lifecycle = AppLifecycle::Current())
        lifecycle->SetCovered(covered);
}

}  // namespace

LocalRewardedVideos::LocalRewardedVideos(engine::WindowLibrary& windows, double lengthSeconds)
    : windows_(windows), length_(lengthSeconds) {}

LocalRewardedVideos::~LocalRewardedVideos() {
    if (!showing_)
        return;
    // The hook and the window's button both hold this object, so the video is taken down here. The
    // pending callback is dropped without a call.
    tick_.Reset();
    if (engine::GameObject* window = window_.Get())
        engine::Object::Destroy(window);
    if (covering_)
        Cover(false);
}

bool LocalRewardedVideos::Show(Done done) {
    // A refused Show does not keep the callback, so the caller gets no outcome for it.
    if (showing_)
        return false;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        engine::LogWarning("LocalRewardedVideos") << "no engine to play it on";
        return false;
    }
    showing_ = true;
    done_ = std::move(done);
    remaining_ = length_;
    // Registered before the window is built, because a failed build relies on this tick to report
    // it.
    tick_ = engine->AddPhaseHook(engine::FramePhase::Update, [this] { Tick(); });

    engine::LayoutResult built = windows_.Instantiate(kWindow);
    engine::GameObject* window = built.Root();
    if (!built.Ok() || window == nullptr) {
        // Reported as failed by the next frame's tick, which finds no window.
        engine::LogWarning("LocalRewardedVideos") << "the window " << kWindow << " cannot be built";
        return true;
    }
    window->SetName(kWindow);
    window_ = window;
    if (engine::GameObject* close = window->FindChild("BtnClose")) {
        if (auto* button = close->GetComponent<engine::Button>())
            button->AddListener([this] { End(RewardedVideoOutcome::ClosedEarly); });
    }
    WriteCountdown();
    covering_ = true;
    Cover(true);
    return true;
}

void LocalRewardedVideos::Tick() {
    if (!showing_)
        return;
    // Tested before the countdown, so a window that vanished counts as failed even if the time
    // would run out in this frame.
    if (!window_) {
        End(RewardedVideoOutcome::Failed);
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    remaining_ -= engine != nullptr ? engine->GetClock().UnscaledDeltaTime() : 0.0;
    if (remaining_ <= 0.0) {
        End(RewardedVideoOutcome::Completed);
        return;
    }
    WriteCountdown();
}

void LocalRewardedVideos::WriteCountdown() {
    engine::GameObject* window = window_.Get();
    engine::GameObject* label = window != nullptr ? window->FindChild("Countdown") : nullptr;
    auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr;
    if (text == nullptr)
        return;
    // Rounded up, so 14.2 shows 15 and 0.4 shows 1; zero is not shown while time remains.
    const int seconds = remaining_ > 0.0 ? static_cast<int>(std::ceil(remaining_)) : 0;
    text->SetText("Reward in " + std::to_string(seconds) + " s");
}

void LocalRewardedVideos::End(RewardedVideoOutcome outcome) {
    if (!showing_)
        return;
    // Cleared first, so an End reached again during the steps below returns at once.
    showing_ = false;
    tick_.Reset();
    if (engine::GameObject* window = window_.Get())
        engine::Object::Destroy(window);
    window_ = {};
    // Moved out and called last: the callback may start the next video, which stores a new done_,
    // and no member is touched after it returns.
    Done done = std::move(done_);
    done_ = nullptr;
    if (covering_) {
        covering_ = false;
        Cover(false);
    }
    if (done)
        done(outcome);
}

}  // namespace platform
