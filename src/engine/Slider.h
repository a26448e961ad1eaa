#pragma once

#include <array>

#include "engine/Ref.h"
#include "engine/Selectable.h"
#include "engine/UiEvent.h"

namespace engine {

// A value between a minimum and a maximum, set by code or by pressing and dragging along the
// slide area (the parent of the handle, else the parent of the fill, else the slider's own
// rect).
//
// Every change of the value raises OnValueChanged with the new value, whether a pointer or
// code (SetValue, and SetMinValue/SetMaxValue/SetWholeNumbers when they move the value)
// changed it; SetValueWithoutNotify does not. The value is clamped to [min, max] and rounded
// to the nearest whole number when wholeNumbers is on. OnPointerUpEvent is raised with the
// value when a pointer that pressed the slider goes up.
//
// The fill's anchors span from the start edge to the value, the handle's anchors sit at the
// value, so a renderer shows the state.
//
// JSON: the selectable keys, "minValue", "maxValue", "wholeNumbers", "value", "direction"
// ("leftToRight", "rightToLeft", "bottomToTop", "topToBottom"), "fillRect" and "handleRect"
// (paths to the fill's and the handle's objects).
class Slider : public Selectable, public DragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue() const { return minValue_; }
    void SetMinValue(float value);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    float Value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at the minimum, 1 at the maximum (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction);

    GameObject* FillRect() const { return fill_.Get(); }
    void SetFillRect(GameObject* fill);
    GameObject* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(GameObject* handle);

    UiEvent<float>& OnValueChanged() { return onValueChanged_; }
    UiEvent<float>& OnPointerUpEvent() { return onPointerUp_; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<Direction>, 4> kDirectionNames;

  protected:
    const char* PropertyPrefix() const override { return "Slider"; }

  private:
    void Set(float value, bool notify);
    float Constrain(float value) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    Ref<GameObject> fill_;
    Ref<GameObject> handle_;
    bool dragging_ = false;
    UiEvent<float> onValueChanged_;
    UiEvent<float> onPointerUp_;
};

}  // namespace engine
