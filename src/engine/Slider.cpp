/*
 * Keeps a number within two limits and shows it by placing the anchors of a fill and a handle
 * object. A pointer position becomes a fraction of the sliding area, then a value, and the anchors
 * are set from that value again, so the picture follows the stored number and not the pointer.
 * Limit and rounding changes pass through Set, which constrains, redraws and notifies. Presses and
 * drags share SetFromPointer, with dragging_ linking an accepted press to the drags and release
 * after it.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/EventSystem.h"
#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"

namespace engine {

const std::array<EnumName<Slider::Direction>, 4> Slider::kDirectionNames{{
    {"leftToRight", Direction::LeftToRight},
    {"rightToLeft", Direction::RightToLeft},
    {"bottomToTop", Direction::BottomToTop},
    {"topToBottom", Direction::TopToBottom},
}};

namespace {

// In these directions the value grows towards the left or the bottom, so fractions are mirrored as
// 1 - t both when drawing and when reading the pointer.
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}

}  // namespace

// The limits can be set in either order, and std::clamp requires the lower one first. With limits
// 0 and 10 and whole numbers on, 12.4 becomes 10 and 3.6 becomes 4.
float Slider::Constrain(float value) const {
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    value = std::clamp(value, lo, hi);
    if (wholeNumbers_)
        value = std::round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    if (!std::isfinite(value))
        return;
    const float constrained = Constrain(value);
    if (constrained == value_) {
        // The same value can still need redrawing after a limit changed: 5 sits at 0.5 with limits
        // 0 and 10, but at 0.25 with 0 and 20.
        UpdateVisuals();
        return;
    }
    // Stored and drawn before the event, so listeners that read the slider see the new state.
    value_ = constrained;
    UpdateVisuals();
    if (notify)
        onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float value) {
    if (!std::isfinite(value))
        return;
    minValue_ = value;
    // Brings the current value inside the new limits and raises the event only if that changes it:
    // a value of 2 becomes 5 when the minimum rises to 5.
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    if (!std::isfinite(value))
        return;
    maxValue_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

// Equal limits would divide by zero, so they read 0. Swapped limits work, since both differences
// change sign: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_)
        return 0.0f;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) {
    // The fraction is clamped first because the interpolation itself would run past the limits.
    // For limits 10 and 30, 0.25 gives 15.
    SetValue(LerpUnclamped(minValue_, maxValue_, Clamp01(t)));
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(GameObject* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(GameObject* handle) {
    handle_ = handle;
    UpdateVisuals();
}

// Changes anchors along the sliding axis only and keeps the other axis as laid out. At t = 0.3 a
// left-to-right fill spans 0 to 0.3 with the handle at 0.3; right-to-left it spans 0.7 to 1 with
// the handle at 0.7.
void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction_);
    const float t = NormalizedValue();
    auto component = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
    if (GameObject* fill = fill_.Get()) {
        Vector2 min = fill->rect().AnchorMin();
        Vector2 max = fill->rect().AnchorMax();
        if (Reversed(direction_)) {
            component(min) = 1.0f - t;
            component(max) = 1.0f;
        } else {
            component(min) = 0.0f;
            component(max) = t;
        }
        fill->rect().SetAnchorMin(min);
        fill->rect().SetAnchorMax(max);
    }
    if (GameObject* handle = handle_.Get()) {
        Vector2 min = handle->rect().AnchorMin();
        Vector2 max = handle->rect().AnchorMax();
        component(min) = component(max) = Reversed(direction_) ? 1.0f - t : t;
        handle->rect().SetAnchorMin(min);
        handle->rect().SetAnchorMax(max);
    }
}

// Anchors are fractions of the parent's rectangle, so the pointer is measured in the parent of the
// handle, or else of the fill, to use the same scale as UpdateVisuals. If no fraction can be
// found, the value stays.
void Slider::SetFromPointer(Vector2 screenPoint) {
    GameObject* area = gameObject();
    if (GameObject* handle = handle_.Get(); handle != nullptr && handle->Parent() != nullptr)
        area = handle->Parent();
    else if (GameObject* fill = fill_.Get(); fill != nullptr && fill->Parent() != nullptr)
        area = fill->Parent();
    Vector2 fraction;
    if (!EventSystem::ScreenToRectFraction(area->rect(), screenPoint, fraction))
        return;
    float t = Clamp01(AxisOf(direction_) == 0 ? fraction.x : fraction.y);
    if (Reversed(direction_))
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    // The base method returns nothing to show that it refused the press, so the state is checked
    // again before a drag starts.
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    dragging_ = true;
    SetFromPointer(event.position);
}

// Drags count only after an accepted press. Blocking the slider midway pauses the drag without
// ending it, since dragging_ stays set until release.
void Slider::OnDrag(const PointerEvent& event) {
    if (!dragging_ || !IsActiveAndEnabled() || !IsInteractable())
        return;
    SetFromPointer(event.position);
}

// Raised for an accepted press even if the value never changed, or if the slider was blocked
// before the release. The flag is cleared first, so listeners find the drag over.
void Slider::OnPointerUp(const PointerEvent& event) {
    Selectable::OnPointerUp(event);
    if (!dragging_)
        return;
    dragging_ = false;
    onPointerUp_.Invoke(value_);
}

void Slider::WriteProperties(nlohmann::json& out) const {
    WriteSelectable(out);
    out["minValue"] = minValue_;
    out["maxValue"] = maxValue_;
    out["wholeNumbers"] = wholeNumbers_;
    out["value"] = value_;
    out["direction"] = NameOfEnum<Direction>(kDirectionNames, direction_);
    if (const GameObject* fill = fill_.Get()) {
        if (auto path = RelativePath(*gameObject(), *fill))
            out["fillRect"] = *path;
    }
    if (const GameObject* handle = handle_.Get()) {
        if (auto path = RelativePath(*gameObject(), *handle))
            out["handleRect"] = *path;
    }
}

void Slider::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Slider");
    ReadSelectable(reader);
    reader.Float("minValue", minValue_);
    reader.Float("maxValue", maxValue_);
    reader.Bool("wholeNumbers", wholeNumbers_);
    // Held in a local until the limits and rounding are known, so the order of keys in the JSON
    // does not matter. Without the key, the current value is fitted to the new limits.
    float value = value_;
    reader.Float("value", value);
    reader.Enum<Direction>("direction", direction_, kDirectionNames);
    // Swapped limits are reported but kept; Constrain and NormalizedValue cope with them.
    if (minValue_ > maxValue_)
        reader.Error("minValue", "is larger than maxValue");
    std::string path;
    if (reader.String("fillRect", path)) {
        fill_ = FindRelative(*gameObject(), path);
        if (!fill_)
            reader.Error("fillRect", "no object at \"" + path + "\"");
    }
    if (reader.String("handleRect", path)) {
        handle_ = FindRelative(*gameObject(), path);
        if (!handle_)
            reader.Error("handleRect", "no object at \"" + path + "\"");
    }
    // Assigned directly instead of through Set, so loading raises no change event.
    value_ = Constrain(value);
    UpdateVisuals();
    reader.ReportUnknownKeys();
}

}  // namespace engine
