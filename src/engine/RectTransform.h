#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace engine {

class GameObject;
class LoadContext;

// Position, size and orientation of a GameObject inside its parent's rect, in the manner of
// anchored UI layout. Part of every GameObject (GameObject::rect()); not a component.
//
// The anchors are fractions of the parent rect: anchorMin/anchorMax pick two points in it,
// the object's rect spans between them plus sizeDelta, and its pivot (a fraction of its own
// rect) sits at the anchors' pivot-weighted reference point plus the anchored position.
//
// World space is the screen in pixels, origin bottom-left: a root object lays out in the
// screen rect (ObjectWorld::Screen), unless one of its components provides the root rect
// (Component::ProvidesRootRect, a root canvas with a scaler).
//
// Rotation is stored as the local euler angles in degrees, as set, so 90 and -270 stay
// distinct for animations; the matrices use them in z, x, y order.
class RectTransform {
  public:
    enum class Axis { Horizontal, Vertical };

    explicit RectTransform(GameObject& owner) : owner_(&owner) { MarkChanged(); }
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    GameObject* gameObject() const { return owner_; }

    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 p) { Assign(anchoredPosition_, p); }
    Vector3 AnchoredPosition3D() const { return Vector3::From(anchoredPosition_, z_); }
    void SetAnchoredPosition3D(Vector3 p) {
        Assign(anchoredPosition_, p.XY());
        Assign(z_, p.z);
    }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 s) { Assign(sizeDelta_, s); }
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 a) { Assign(anchorMin_, a); }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 a) { Assign(anchorMax_, a); }
    // Changing the pivot keeps the anchored position, so the rect moves around the pivot.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 p) { Assign(pivot_, p); }

    // Offsets of the rect's lower-left and upper-right corners from their anchors. Setting
    // one moves that corner only (adjusting sizeDelta and the anchored position).
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);
    // Sets the size along one axis relative to the current anchors (sizeDelta plus the
    // anchors' span in the parent rect).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The object's rect in its own local space (pivot at the origin).
    engine::Rect Rect() const;
    float Width() const { return Rect().width; }
    float Height() const { return Rect().height; }
    // The rect the anchors refer to: the parent's Rect(), or the root area for a root.
    engine::Rect ParentRect() const;

    // Position of the pivot in the parent's local space: the anchors' reference point plus
    // the anchored position (z is the anchored z). Setting it sets the anchored position.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { Assign(localScale_, s); }
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees) { Assign(localEuler_, degrees); }
    Quaternion LocalRotation() const;
    void SetLocalRotation(Quaternion q);
    // Applies `degrees` after the current rotation, in local axes (current * turn). A pure z
    // turn of a z-only rotation adds to the stored z angle without wrapping.
    void Rotate(Vector3 degrees);

    // World (screen pixel) position of the pivot.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    // World scale, ignoring any skew a rotated parent's non-uniform scale creates.
    Vector3 LossyScale() const;

    // Kept from call to call while the transforms' and the trees' change counts stay, so
    // asking again, or asking for a child, works out no ancestor twice.
    Matrix4x4 LocalToWorldMatrix() const;
    // The same, with Rect() filled in from the same walk up the tree.
    Matrix4x4 LocalToWorldMatrix(engine::Rect& rect) const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // World corners of Rect(): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;

    // Serialised form: {"anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
    // "anchoredPosition": [x, y, z] (z optional), "sizeDelta": [w, h],
    // "scale": [x, y, z], "rotation": [x, y, z] (euler degrees)}. Write leaves out values
    // equal to a new object's; on reading, missing keys keep their current value and bad
    // values are reported to ctx and leave the value unchanged.
    void Write(nlohmann::json& out) const;
    void Read(const nlohmann::json& in, LoadContext& ctx);
    // Copies every local value of another transform.
    void CopyLocalValues(const RectTransform& other);

    // Counts changes that may move any transform's world matrix: a new transform, a local
    // value set to a different value, an object given another parent (GameObject calls
    // MarkChanged), a new screen size or a canvas scaler's setting. A root canvas or scaler
    // added, removed, enabled or disabled is a tree change (GameObject::TreeChangeCount):
    // whoever keeps world matrices keeps them while both counts stay.
    static std::uint64_t ChangeCount() { return changes_.load(std::memory_order_relaxed); }
    static void MarkChanged() { changes_.fetch_add(1, std::memory_order_relaxed); }

  private:
    template <typename T>
    void Assign(T& field, T value) {
        if (!(field == value)) {
            field = value;
            MarkChanged();
        }
    }
    // Marks a change when the local values differ at the end of a scope from its start.
    class ChangeScope;

    // Parent-space frame of a root that a component drives: true and the frame filled in.
    bool RootDrive(engine::Rect& area, float& scale) const;
    Matrix4x4 LocalMatrix() const;
    // The rect and the local position inside a parent whose rect is `parent` (objects with
    // a parent, and roots in the screen).
    engine::Rect RectIn(const engine::Rect& parent) const;
    Vector3 LocalPositionIn(const engine::Rect& parent) const;
    // The rect, position and local matrix of a root in the frame `area` its component drives.
    engine::Rect DrivenRect(const engine::Rect& area, float scale) const;
    Vector3 DrivenPosition(const engine::Rect& area) const;
    Matrix4x4 DrivenMatrix(const engine::Rect& area, float scale) const;

    GameObject* owner_;
    Vector2 anchoredPosition_{};
    float z_ = 0.0f;
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    Vector3 localEuler_{};

    // The last LocalToWorldMatrix and Rect worked out, and the counts they were worked out at
    // (none yet: no count is ever all ones).
    struct WorldCache {
        std::uint64_t transforms = ~std::uint64_t{0};
        std::uint64_t tree = ~std::uint64_t{0};
        Matrix4x4 matrix;
        engine::Rect rect;
    };
    mutable WorldCache world_;

    static inline std::atomic<std::uint64_t> changes_{0};
};

}  // namespace engine
