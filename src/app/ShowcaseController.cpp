/*
 * Drives the demo behaviour of the home screen. Awake resolves the elements by path, gives the
 * buttons their actions and lays the columns out once; from then on size changes run
 * ApplyOrientation again, and Update moves the bars, badge and coin from one running time. A click
 * goes through Press, where the button pattern decides whether it is taken; a taken click raises
 * the counter at once, while its action runs later. Elements that were not found stay null and are
 * checked before use.
 */
#include "app/ShowcaseController.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"
#include "engine/TweenManager.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

using Quillmoor::Controllers::StackManager;

namespace {

constexpr const char* kCard = "Columns/Right/Card/";

std::string RightCard(const char* path) {
    return std::string(kCard) + path;
}

// The first T on the object; none for a missing object or component.
template <typename T>
Ref<T> ElementOf(GameObject* object) {
    T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
    return component != nullptr ? Ref<T>(component) : Ref<T>();
}

}  // namespace

GameObject* ShowcaseController::Element(const std::string& path) const {
    // The path is relative to this controller's own object, so the controller has to sit on the
    // root of the home screen.
    GameObject* found = gameObject()->FindChild(path);
    if (found == nullptr)
        LogWarning("ShowcaseController")
            << "the home screen has no \"" << path << "\"; it is left out";
    return found;
}

void ShowcaseController::WireButton(const std::string& path, const char* actionName,
                                    std::function<void()> action) {
    // A missing object and an object without a Button both end here as null, but only the missing
    // object is logged.
    Button* button = ElementOf<Button>(Element(path)).Get();
    if (button == nullptr)
        return;
    // The actions run by name on this controller, so each button has one pending at most
    // and a menu destroyed meanwhile drops them.
    button->AddListener(
        [this, actionName, action = std::move(action)] { Press(actionName, action); });
}

void ShowcaseController::Awake() {
    leftColumn_ = Element("Columns/Left");
    rightColumn_ = Element("Columns/Right");
    progress_ = ElementOf<Image>(Element(RightCard("Progress/Fill")));
    timer_ = ElementOf<Image>(Element(RightCard("Controls/Timer/Fill")));
    badge_ = Element(RightCard("Stats/Badge"));
    pulse_ = Element(RightCard("Stats/Pulse"));
    counter_ = ElementOf<Text>(Element(RightCard("Controls/Counter")));
    faded_ = ElementOf<CanvasGroup>(Element(RightCard("Faded")));
    // Play is the home screen's classic entry: the classic chapter screen.
    WireButton(RightCard("Controls/Play"), "OnPlayButton", [] {
        // The home screen is looked up when the action runs, not when the button is wired, because
        // the action comes after a delay and the screen may be gone by then.
        if (MainMenu* home = MainMenu::Existing())
            home->OnClassicButton();
    });
    WireButton("Header/Language", "OnLanguageButton", [] {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen(kLanguagePopup, false, 0.0f, true);
    });
    // Even with an empty action the click goes through Press, so it still raises the counter.
    WireButton(RightCard("Controls/Shop"), "OnShopButton", [] {});
    WireButton(RightCard("Controls/Hint"), "OnHintButton", [] {});
    WireButton(RightCard("Controls/Fade"), "OnFadeButton", [this] { ToggleFade(); });

    screenChanged_ = World().ScreenSizeChanged().Subscribe(
        [this](int width, int height) { ApplyOrientation(height > width); });
    // The subscription reports later changes only, so the present size is applied here. Both
    // places test height > width, which makes a square screen landscape.
    const ScreenSize& screen = World().Screen();
    ApplyOrientation(screen.height > screen.width);
}

CanvasScaler* ShowcaseController::ParentScaler() const {
    // The search starts at this object itself and climbs to the root; without a scaler the columns
    // are still arranged.
    for (GameObject* at = gameObject(); at != nullptr; at = at->Parent()) {
        if (auto* scaler = at->GetComponent<CanvasScaler>())
            return scaler;
    }
    return nullptr;
}

void ShowcaseController::ApplyOrientation(bool portrait) {
    if (CanvasScaler* scaler = ParentScaler()) {
        // The matched side is the short one, 640 units in both shapes: a 720 x 1280 screen and a
        // 1280 x 720 screen both scale by 720 / 640 = 1.125.
        scaler->SetReferenceResolution(portrait ? Vector2{640, 1136} : Vector2{1136, 640});
        scaler->SetMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
    }
    GameObject* left = leftColumn_.Get();
    GameObject* right = rightColumn_.Get();
    // With either column missing, neither is moved, since each takes half of a shared area.
    if (left == nullptr || right == nullptr)
        return;
    if (portrait) {
        // Anchors are fractions of the parent: here both columns span its full width, the left one
        // from 0.5 to 1 in height and the right one from 0 to 0.5.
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
    // The fill swings between 0.15 and 1: at t = 0 the cosine is 1, giving 0.15, and near t = 3.93
    // it is -1, giving 1.
    if (Image* progress = progress_.Get())
        progress->SetFillAmount(0.15f + 0.85f * (0.5f - 0.5f * std::cos(t * 0.8f)));
    // The fill drains over 8 seconds and then jumps back to full: at 2 s it is 1 - 0.25 = 0.75.
    if (Image* timer = timer_.Get())
        timer->SetFillAmount(1.0f - static_cast<float>(std::fmod(time_ / 8.0, 1.0)));
    // The tilt swings 6 degrees either side of -14, so from -20 to -8.
    if (GameObject* badge = badge_.Get())
        badge->rect().SetLocalEulerAngles({0.0f, 0.0f, -14.0f + 6.0f * std::sin(t * 2.0f)});
    if (GameObject* pulse = pulse_.Get()) {
        // The scale stays between 1.25 and 1.45.
        const float s = 1.35f + 0.1f * std::sin(t * 3.0f);
        pulse->rect().SetLocalScale({s, s, 1.0f});
    }
}

void ShowcaseController::Press(const char* actionName, std::function<void()> action) {
    // A refused click leaves before the count, so the counter shows taken clicks only.
    if (!ButtonPattern::Press(*this, actionName, std::move(action), ButtonPattern::kTap))
        return;
    ++taps_;
    if (Text* counter = counter_.Get())
        LocalizationExtention::setTextWithkey(counter, "txtTaps", std::to_string(taps_), "###");
}

void ShowcaseController::ToggleFade() {
    CanvasGroup* group = faded_.Get();
    if (group == nullptr)
        return;
    // The flag starts true, so the first click fades the panel to full alpha and the second to
    // 0.45.
    fadedOut_ = !fadedOut_;
    TweenManager& tweens = World().GetEngine().Tweens();
    const std::shared_ptr<OwnerLife> life = group->gameObject()->Life();
    // This has to come before the new tween is made: it ends a fade still running for the same
    // object, which would otherwise write the alpha alongside the new one. SetTarget below gives
    // the new tween the same life, so the next click can end it in turn.
    tweens.KillAll(life);
    tweens
        .To([group] { return group->Alpha(); }, [group](const float& a) { group->SetAlpha(a); },
            fadedOut_ ? 0.45f : 1.0f, 0.3)
        .SetEase(Ease::InOutSine)
        .SetTarget(life);
}

}  // namespace desktop
