/*
 * Scales the two picture contents of a pair in fixed steps from pinch notices and blocks scrolling
 * while a pinch goes on. InitialRequirement must run first, since it subscribes to the notices and
 * finds `holder` and the scroll view that OnPinch depends on. After that `doPinchStart` is the
 * gate: a used hint closes it and a delayed call opens it again. Every zoom step goes through
 * SetPairScale, so the two contents cannot drift apart.
 */
#include "play/ScriptForPinch.h"

#include <algorithm>
#include <string>

#include "engine/Input.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "engine/ScrollRect.h"
#include "engine/TouchGestures.h"
#include "play/Gameplay.h"

namespace spotdiff {

void ScriptForPinch::OnEnable() {
    Invoke("InitialRequirement", kSetUpDelay, [this] { InitialRequirement(); });
}

void ScriptForPinch::OnDisable() {
    // Hiding before the delay has run out must stop the set-up, which would otherwise subscribe
    // and enable multi-touch for a hidden object.
    CancelInvoke("InitialRequirement");
    pinch_.Reset();
    touchUp_.Reset();
    hintUse_.Reset();
    if (engine::Input* input = engine::Input::Current())
        input->SetMultiTouchEnabled(false);
}

void ScriptForPinch::InitialRequirement() {
    if (engine::Input* input = engine::Input::Current())
        input->SetMultiTouchEnabled(true);
    pinch_ = engine::TouchGestures::OnPinch.Subscribe([this](float m) { OnPinch(m); });
    touchUp_ =
        engine::TouchGestures::OnTouchUp.Subscribe([this](engine::Vector2 at) { OnTouchUp(at); });
    hintUse_ = Gameplay::OnHintUseStatus().Subscribe([this] { OnHintUse(); });
    rectScroll = gameObject()->GetComponent<engine::ScrollRect>();
    // Without `trans` the holder is null, and OnPinch gives up at its first check.
    holder = trans ? trans->Parent() : nullptr;
    if (trans)
        zoomScale = trans->rect().LocalScale().x;
    doPinchStart = true;
}

void ScriptForPinch::OnPinch(float magnitude) {
    if (!doPinchStart || !rectScroll || !holder || !holder1)
        return;
    // The lock comes before the limit checks, so a pinch that can no longer change the scale does
    // not scroll the picture either.
    rectScroll->SetHorizontal(false);
    rectScroll->SetVertical(false);
    // The scale is read from the object and not from `zoomScale`, so the reset to 1 in OnHintUse
    // is the next pinch's starting point.
    float s = holder->rect().LocalScale().x;
    zoomScale = s;
    if (magnitude < 0.0f) {
        // With a step of 0.05, a scale of 1.97 is past 1.95 and becomes exactly 2, while 1.50 goes
        // on to 1.55.
        if (s >= kLargestScale - offSetZoom) {
            SetPairScale(kLargestScale);
            return;
        }
        ShowHintMarker(false);
        s = zoomScale + offSetZoom;
    } else if (s > offSetZoom + kSmallestScale) {
        // For example 1.20 becomes 1.15; from about 1.05 downwards the last branch sets exactly 1
        // instead.
        s -= offSetZoom;
    } else {
        SetPairScale(kSmallestScale);
        ShowHintMarker(true);
        return;
    }
    SetPairScale(s);
    // Shrinking can leave the content's edge inside the view; clamping writes it back in range.
    const engine::Vector2 at = rectScroll->NormalizedPosition();
    rectScroll->SetHorizontalNormalizedPosition(std::clamp(at.x, 0.0f, 1.0f));
    rectScroll->SetVerticalNormalizedPosition(std::clamp(at.y, 0.0f, 1.0f));
}

void ScriptForPinch::OnTouchUp(engine::Vector2) {
    if (!rectScroll)
        return;
    rectScroll->SetHorizontal(true);
    rectScroll->SetVertical(true);
}

void ScriptForPinch::OnHintUse() {
    doPinchStart = false;
    if (holder && holder1) {
        holder->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        holder1->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        // `holder` is the scrolled content itself, so its own position is the scroll to undo
        // (its parent is the scroll view, which must stay where the layout put it).
        holder->rect().SetAnchoredPosition({0.0f, 0.0f});
        holder1->rect().SetAnchoredPosition({0.0f, 0.0f});
    }
    Invoke("StartPinchAfterHintUsed", kHintPause, [this] { StartPinchAfterHintUsed(); });
}

void ScriptForPinch::StartPinchAfterHintUsed() {
    doPinchStart = true;
}

// Callers must have checked `holder` and `holder1`, as neither is tested here.
void ScriptForPinch::SetPairScale(float scale) {
    zoomScale = scale;
    holder->rect().SetLocalScale({scale, scale, scale});
    holder1->rect().SetLocalScale({scale, scale, scale});
}

void ScriptForPinch::ShowHintMarker(bool shown) {
    const Gameplay* screen = Gameplay::Existing();
    if (screen == nullptr || !screen->Hinting().hintAnimationObj)
        return;
    // Pinch notices repeat, so the marker is switched only when its state really differs.
    if (screen->Hinting().hintAnimationObj->ActiveSelf() != shown)
        screen->Hinting().hintAnimationObj->SetActive(shown);
}

void ScriptForPinch::WriteProperties(nlohmann::json& out) const {
    if (const engine::GameObject* t = trans.Get()) {
        // A reference that has no path relative to this object is left out of the output.
        if (auto path = engine::RelativePath(*gameObject(), *t))
            out["trans"] = *path;
    }
    if (const engine::GameObject* h = holder1.Get()) {
        if (auto path = engine::RelativePath(*gameObject(), *h))
            out["holder1"] = *path;
    }
}

void ScriptForPinch::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "ScriptForPinch");
    for (auto [key, field] : {std::pair{"trans", &trans}, std::pair{"holder1", &holder1}}) {
        std::string path;
        if (!reader.String(key, path))
            continue;
        *field = engine::FindRelative(*gameObject(), path);
        // A path that leads nowhere leaves the field empty and is reported; a key that is not read
        // keeps the earlier reference.
        if (!*field)
            reader.Error(key, "no object at \"" + path + "\"");
    }
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
