/*
 * Converts between the place of a content object and a scroll position per axis, and moves the
 * content to match drags or set positions. ContentBounds measures content and viewport in the
 * viewport's own space, and the other calculations build on those two rectangles. SetAxis turns a
 * wanted position into a displacement, which MoveContent applies to the content's anchored
 * position. No scroll position is stored: it is worked out from the layout each time. SetAxis
 * raises no event, so its callers can move both axes and notify once.
 */
#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"

namespace engine {

namespace {

float& Slot(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

GameObject* ScrollRect::Viewport() const {
    if (GameObject* v = viewport_.Get())
        return v;
    return gameObject();
}

// Brings the content's corners into viewport space and takes the smallest upright box around them,
// so rotated or scaled content is measured by its extent there. A zero determinant means the
// viewport's matrix has no inverse, so there is no such space to measure in.
bool ScrollRect::ContentBounds(Rect& content, Rect& view) const {
    GameObject* c = content_.Get();
    GameObject* v = Viewport();
    if (c == nullptr || v == nullptr)
        return false;
    const RectTransform& viewRect = v->rect();
    if (viewRect.LocalToWorldMatrix().Determinant() == 0.0f)
        return false;
    Vector2 lo{INFINITY, INFINITY};
    Vector2 hi{-INFINITY, -INFINITY};
    for (const Vector3& corner : c->rect().WorldCorners()) {
        const Vector2 p = viewRect.InverseTransformPoint(corner).XY();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    content = Rect::MinMax(lo, hi);
    view = viewRect.Rect();
    return true;
}

// For a view from 0 to 100 and content from -50 to 250, 200 units are hidden and the offset is 50,
// giving 0.25. The result is not clamped, so content placed outside its range by other code can
// read below 0 or above 1.
Vector2 ScrollRect::NormalizedPosition() const {
    Rect content;
    Rect view;
    if (!ContentBounds(content, view))
        return {};
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Axis(content.Size(), axis) - Axis(view.Size(), axis);
        const float offset = Axis(view.Min(), axis) - Axis(content.Min(), axis);
        // Content that fits would divide by zero or by a negative size, so it reads 1 if it starts
        // before the viewport's edge and 0 otherwise.
        if (hidden <= 1e-4f)
            Slot(out, axis) = offset > 1e-4f ? 1.0f : 0.0f;
        else
            Slot(out, axis) = offset / hidden;
    }
    return out;
}

void ScrollRect::MoveContent(Vector2 delta) {
    GameObject* c = content_.Get();
    GameObject* v = Viewport();
    if (c == nullptr || v == nullptr)
        return;
    // Viewport space to the space the content's anchored position lives in.
    Vector3 world = v->rect().LocalToWorldMatrix().MultiplyVector(Vector3::From(delta));
    Vector3 local = world;
    // The anchored position is changed in the parent's space; without a parent the world
    // displacement is used as it is.
    if (GameObject* parent = c->Parent())
        local = parent->rect().WorldToLocalMatrix().MultiplyVector(world);
    c->rect().SetAnchoredPosition(c->rect().AnchoredPosition() + local.XY());
}

// Continuing the example of NormalizedPosition, a value of 0.75 wants the content's minimum at 0 -
// 0.75 * 200 = -150, so it moves by -100 from -50. A non-finite value, content that fits, or a
// move below 1e-5 changes nothing and returns false.
bool ScrollRect::SetAxis(int axis, float value) {
    Rect content;
    Rect view;
    if (!ContentBounds(content, view) || !std::isfinite(value))
        return false;
    const float hidden = Axis(content.Size(), axis) - Axis(view.Size(), axis);
    if (hidden <= 1e-4f)
        return false;
    const float wantedMin = Axis(view.Min(), axis) - Clamp01(value) * hidden;
    const float move = wantedMin - Axis(content.Min(), axis);
    if (std::abs(move) < 1e-5f)
        return false;
    Vector2 delta;
    Slot(delta, axis) = move;
    MoveContent(delta);
    return true;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    // Both results are stored first, so a move in x cannot skip y through short-circuiting, and
    // listeners get one event with both axes in place.
    const bool movedX = SetAxis(0, position.x);
    const bool movedY = SetAxis(1, position.y);
    if (movedX || movedY)
        onValueChanged_.Invoke(NormalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    if (SetAxis(0, x))
        onValueChanged_.Invoke(NormalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    if (SetAxis(1, y))
        onValueChanged_.Invoke(NormalizedPosition());
}

// Nothing to remember at the start: OnDrag works from the movement carried by each event.
void ScrollRect::OnBeginDrag(const PointerEvent& event) {
    (void)event;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    if (!IsActiveAndEnabled())
        return;
    GameObject* v = Viewport();
    Rect content;
    Rect view;
    if (v == nullptr || !ContentBounds(content, view))
        return;
    // Read once before either axis moves, so both steps start from the same state.
    const Vector2 before = NormalizedPosition();
    // The pointer's screen movement in viewport space.
    const Vector3 local = v->rect().WorldToLocalMatrix().MultiplyVector(Vector3::From(event.delta));
    bool moved = false;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_))
            continue;
        const float hidden = Axis(content.Size(), axis) - Axis(view.Size(), axis);
        if (hidden <= 1e-4f)
            continue;
        // Moving the content by d changes the normalised position by -d / hidden.
        const float step = Axis(local.XY(), axis);
        // Dragging 20 units to the right with 200 hidden lowers the position by 0.1, say from 0.25
        // to 0.15, and the content follows the pointer by 20.
        const float target = Clamp01(Axis(before, axis) - step / hidden);
        // SetAxis stands first so that it runs even when the other axis has already moved.
        moved = SetAxis(axis, target) || moved;
    }
    if (moved)
        onValueChanged_.Invoke(NormalizedPosition());
}

void ScrollRect::WriteProperties(nlohmann::json& out) const {
    out["horizontal"] = horizontal_;
    out["vertical"] = vertical_;
    // A reference that is empty or has no relative path is left out of the output.
    if (const GameObject* c = content_.Get()) {
        if (auto path = RelativePath(*gameObject(), *c))
            out["content"] = *path;
    }
    if (const GameObject* v = viewport_.Get()) {
        if (auto path = RelativePath(*gameObject(), *v))
            out["viewport"] = *path;
    }
}

void ScrollRect::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "ScrollRect");
    reader.Bool("horizontal", horizontal_);
    reader.Bool("vertical", vertical_);
    std::string path;
    // A path that finds nothing is reported and leaves the reference empty; for the viewport that
    // means falling back to this object. An absent key keeps the current reference.
    if (reader.String("content", path)) {
        content_ = FindRelative(*gameObject(), path);
        if (!content_)
            reader.Error("content", "no object at \"" + path + "\"");
    }
    if (reader.String("viewport", path)) {
        viewport_ = FindRelative(*gameObject(), path);
        if (!viewport_)
            reader.Error("viewport", "no object at \"" + path + "\"");
    }
    reader.ReportUnknownKeys();
}

}  // namespace engine
