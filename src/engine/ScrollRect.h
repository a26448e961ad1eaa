#pragma once

#include "engine/Behaviour.h"
#include "engine/PointerEvents.h"
#include "engine/Ref.h"
#include "engine/UiEvent.h"

namespace engine {

// A viewport that shows part of a larger content object, moved by dragging.
//
// Normalised position per axis: 0 shows the content's left (bottom) edge at the viewport's
// left (bottom) edge, 1 its right (top) edge at the viewport's right (top) edge. On an axis
// where the content is no larger than the viewport it reads 0 or 1 and setting it does
// nothing. Dragging moves the content along the allowed axes, clamped to that range (no
// elastic overshoot and no inertia headless). OnValueChanged is raised with the normalised
// position whenever a drag or SetNormalizedPosition moved the content.
//
// Disabled, the scroll area ignores drags (a drag over it still takes the press away from a
// button under the pointer, as the press has gone to the area).
//
// JSON: "content" and "viewport" (paths; the viewport defaults to the scroll area's own
// object), "horizontal", "vertical".
class ScrollRect : public Behaviour, public DragHandler {
  public:
    GameObject* Content() const { return content_.Get(); }
    void SetContent(GameObject* content) { content_ = content; }
    // The viewport object; the scroll area itself unless one was set.
    GameObject* Viewport() const;
    void SetViewport(GameObject* viewport) {
        viewport_ = viewport;
        GameObject::MarkTreeChanged();
    }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);

    UiEvent<Vector2>& OnValueChanged() { return onValueChanged_; }

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  private:
    // Content bounds in viewport space; false without content or with a degenerate viewport.
    bool ContentBounds(Rect& content, Rect& view) const;
    // Moves the content by `delta` in viewport space.
    void MoveContent(Vector2 delta);
    // Sets one axis (0 x, 1 y) without raising; returns whether the content moved.
    bool SetAxis(int axis, float value);

    Ref<GameObject> content_;
    Ref<GameObject> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    UiEvent<Vector2> onValueChanged_;
};

}  // namespace engine
