#include "app/ShowcaseController.h"

#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"
#include "engine/TweenManager.h"
#include "frame/ButtonPattern.h"
#include "frame/StackManager.h"

namespace engine {

using Quillmoor::Controllers::StackManager;

namespace {

constexpr const char* kCard = "Columns/Right/Card/";

std::string RightCard(const char* path) {
    return std::string(kCard) + path;
}

}  // namespace

void ShowcaseController::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    ctx.ReportUnknownKeys(in, {});
}

void ShowcaseController::Bind(Binder& binder) {
    binder.Object("Columns/Left", leftColumn_);
    binder.Object("Columns/Right", rightColumn_);
    binder.Element(RightCard("Progress/Fill"), progress_);
    binder.Element(RightCard("Controls/Timer/Fill"), timer_);
    binder.Object(RightCard("Stats/Badge"), badge_);
    binder.Object(RightCard("Stats/Pulse"), pulse_);
    binder.Element(RightCard("Controls/Counter"), counter_);
    binder.Element(RightCard("Faded"), faded_);
    // The actions run by name on this controller, so each button has one pending at most
    // and a menu destroyed meanwhile drops them.
    binder.Handler("OnPlay", [this] {
        Press("OnPlayButton", [] {
            if (StackManager* stack = StackManager::Instance())
                stack->SpawnUIScreen(kPlayPopup, false, 0.0f, true);
        });
    });
    binder.Handler("OnLanguage", [this] {
        Press("OnLanguageButton", [] {
            if (StackManager* stack = StackManager::Instance())
                stack->SpawnUIScreen(kLanguagePopup, false, 0.0f, true);
        });
    });
    binder.Handler("OnShop", [this] { Press("OnShopButton", [] {}); });
    binder.Handler("OnHint", [this] { Press("OnHintButton", [] {}); });
    binder.Handler("OnFade", [this] { Press("OnFadeButton", [this] { ToggleFade(); }); });
}

void ShowcaseController::Awake() {
    screenChanged_ = World().ScreenSizeChanged().Subscribe(
        [this](int width, int height) { ApplyOrientation(height > width); });
    const ScreenSize& screen = World().Screen();
    ApplyOrientation(screen.height > screen.width);
}

void ShowcaseController::Start() {
    // Started means shown, so the window joins the stack the first time it appears; a later
    // opening by name finds it listed already.
    if (StackManager* stack = StackManager::Instance())
        stack->PushScreen(gameObject());
}

CanvasScaler* ShowcaseController::ParentScaler() const {
    for (GameObject* at = gameObject(); at != nullptr; at = at->Parent()) {
        if (auto* scaler = at->GetComponent<CanvasScaler>())
            return scaler;
    }
    return nullptr;
}

void ShowcaseController::ApplyOrientation(bool portrait) {
    if (CanvasScaler* scaler = ParentScaler()) {
        scaler->SetReferenceResolution(portrait ? Vector2{640, 1136} : Vector2{1136, 640});
        scaler->SetMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
    }
    GameObject* left = leftColumn_.Get();
    GameObject* right = rightColumn_.Get();
    if (left == nullptr || right == nullptr)
        return;
    if (portrait) {
        left->rect().SetAnchorMin({0.0f, 0.5f});
        left->rect().SetAnchorMax({1.0f, 1.0f});
        right->rect().SetAnchorMin({0.0f, 0.0f});
        right->rect().SetAnchorMax({1.0f, 0.5f});
    } else {
        left->rect().SetAnchorMin({0.0f, 0.0f});
        left->rect().SetAnchorMax({0.5f, 1.0f});
        right->rect().SetAnchorMin({0.5f, 0.0f});
        right->rect().SetAnchorMax({1.0f, 1.0f});
    }
}

void ShowcaseController::Update() {
    time_ += World().GetEngine().GetClock().DeltaTime();
    const auto t = static_cast<float>(time_);
    if (Image* progress = progress_.Get())
        progress->SetFillAmount(0.15f + 0.85f * (0.5f - 0.5f * std::cos(t * 0.8f)));
    if (Image* timer = timer_.Get())
        timer->SetFillAmount(1.0f - static_cast<float>(std::fmod(time_ / 8.0, 1.0)));
    if (GameObject* badge = badge_.Get())
        badge->rect().SetLocalEulerAngles({0.0f, 0.0f, -14.0f + 6.0f * std::sin(t * 2.0f)});
    if (GameObject* pulse = pulse_.Get()) {
        const float s = 1.35f + 0.1f * std::sin(t * 3.0f);
        pulse->rect().SetLocalScale({s, s, 1.0f});
    }
}

void ShowcaseController::Press(const char* actionName, std::function<void()> action) {
    if (!ButtonPattern::Press(*this, actionName, std::move(action), ButtonPattern::kTap))
        return;
    ++taps_;
    if (Text* counter = counter_.Get())
        counter->SetText("Taps: " + std::to_string(taps_));
}

void ShowcaseController::ToggleFade() {
    CanvasGroup* group = faded_.Get();
    if (group == nullptr)
        return;
    fadedOut_ = !fadedOut_;
    TweenManager& tweens = World().GetEngine().Tweens();
    const std::shared_ptr<OwnerLife> life = group->gameObject()->Life();
    tweens.KillAll(life);
    tweens
        .To([group] { return group->Alpha(); }, [group](const float& a) { group->SetAlpha(a); },
            fadedOut_ ? 0.45f : 1.0f, 0.3)
        .SetEase(Ease::InOutSine)
        .SetTarget(life);
}

}  // namespace engine
