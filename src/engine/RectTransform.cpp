/*
 * Derives an object's rect, local position and world matrix from its stored anchors, pivot, size,
 * position, scale and angles. A root takes its frame from the screen or from a component found by
 * RootDrive; a child is laid out in its parent's rect, so queries climb the tree and results come
 * back down. Point conversions and corners go through LocalToWorldMatrix, which keeps its result
 * until one of two global change counts moves. Code that writes a field must therefore also count
 * a change, through Assign, ChangeScope or MarkChanged. JSON reading and writing work on the
 * stored values, not the derived ones.
 */
#include "engine/RectTransform.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"

namespace engine {

// Lets a setter write several fields and still count at most one change of its own, and none when
// the values end up as they began. It watches only the position, depth, size and angles; a setter
// that touches anchors, pivot or scale has to count its change another way.
class RectTransform::ChangeScope {
  public:
    explicit ChangeScope(RectTransform& t)
        : transform_(t),
          position_(t.anchoredPosition_),
          depth_(t.z_),
          size_(t.sizeDelta_),
          euler_(t.localEuler_) {}
    ~ChangeScope() {
        // Runs after the setter's last write, on early returns too, so the comparison sees the
        // final values.
        if (!(position_ == transform_.anchoredPosition_) || depth_ != transform_.z_ ||
            !(size_ == transform_.sizeDelta_) || !(euler_ == transform_.localEuler_))
            MarkChanged();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

  private:
    const RectTransform& transform_;
    Vector2 position_;
    float depth_;
    Vector2 size_;
    Vector3 euler_;
};

namespace {

nlohmann::json ToJson(Vector2 v) {
    return nlohmann::json::array({v.x, v.y});
}

nlohmann::json ToJson(Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Reads `key` as an array of minCount..maxCount numbers into out[]; returns how many were
// read (0 when absent or bad, the latter reported).
std::size_t ReadNumbers(const nlohmann::json& in, const char* key, std::size_t minCount,
                        std::size_t maxCount, float* out, LoadContext& ctx) {
    auto it = in.find(key);
    if (it == in.end())
        return 0;
    const auto& value = *it;
    // The size and then each item are checked before anything is copied, so a bad array leaves
    // out[] untouched and the caller's current values survive.
    bool ok = value.is_array() && value.size() >= minCount && value.size() <= maxCount;
    if (ok) {
        for (const auto& item : value)
            ok = ok && item.is_number();
    }
    if (!ok) {
        std::string expected = std::to_string(minCount);
        if (maxCount != minCount)
            expected += " or " + std::to_string(maxCount);
        ctx.Error(std::string("rect.") + key + ": expected an array of " + expected +
                  " numbers, got " + value.dump());
        return 0;
    }
    for (std::size_t i = 0; i < value.size(); ++i)
        out[i] = value[i].get<float>();
    return value.size();
}

void ReadVector2(const nlohmann::json& in, const char* key, Vector2& target, LoadContext& ctx) {
    float v[2] = {target.x, target.y};
    if (ReadNumbers(in, key, 2, 2, v, ctx) != 0)
        target = {v[0], v[1]};
}

void ReadVector3(const nlohmann::json& in, const char* key, Vector3& target, LoadContext& ctx) {
    float v[3] = {target.x, target.y, target.z};
    if (ReadNumbers(in, key, 3, 3, v, ctx) != 0)
        target = {v[0], v[1], v[2]};
}

}  // namespace

// The lower-left corner lies pivot times size below the pivot. With size 100, pivot 0.5 and
// anchored position 0 this gives -50.
Vector2 RectTransform::OffsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const ChangeScope scope(*this);
    // The change must be taken before either field is written, since OffsetMin reads both. Moving
    // the offset from -50 to -30 at size 100 and pivot 0.5 gives a change of 20, size 80 and
    // anchored position 10; the upper offset stays 10 + 40 = 50.
    const Vector2 change = offset - OffsetMin();
    sizeDelta_ = sizeDelta_ - change;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(change, Vector2{1, 1} - pivot_);
}

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const ChangeScope scope(*this);
    // Mirror of SetOffsetMin: the size grows by the change and the pivot follows by its own
    // fraction of it. From 50 to 70 at size 100 and pivot 0.5, the size becomes 120 and the
    // position 10, so the lower offset stays 10 - 60 = -50.
    const Vector2 change = offset - OffsetMax();
    sizeDelta_ = sizeDelta_ + change;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(change, pivot_);
}

// Solves RectIn for sizeDelta. In a parent 800 wide with anchors at 0.25 and 0.75 the span is 400,
// so a size of 300 stores -100. The result holds for the parent's present size; a later parent
// resize changes the width again unless the anchors coincide.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const ChangeScope scope(*this);
    const engine::Rect parent = ParentRect();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
}

// Only a root can be driven, and the first component that answers wins, so component order
// matters. On false the caller's area and scale are left as they were.
bool RectTransform::RootDrive(engine::Rect& area, float& scale) const {
    if (owner_->Parent() != nullptr)
        return false;
    for (std::size_t i = 0; i < owner_->ComponentCount(); ++i) {
        // Fresh values for each component keep anything written by one that declines from reaching
        // the caller or the next component.
        engine::Rect a;
        float s = 1.0f;
        if (owner_->GetComponentAt(i)->ProvidesRootRect(a, s)) {
            area = a;
            // DrivenRect divides by the scale, so zero, negative and not-a-number values are
            // replaced by 1.
            scale = s > 0.0f ? s : 1.0f;
            return true;
        }
    }
    return false;
}

// Climbs through Rect() to the root on each call, so the cost grows with depth. Code that already
// holds the parent's rect should use RectIn and LocalPositionIn instead.
engine::Rect RectTransform::ParentRect() const {
    if (const GameObject* parent = owner_->Parent())
        return parent->rect().Rect();
    const ScreenSize& screen = owner_->World().Screen();
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

engine::Rect RectTransform::Rect() const {
    engine::Rect area;
    float scale = 1.0f;
    if (RootDrive(area, scale))
        return DrivenRect(area, scale);
    return RectIn(ParentRect());
}

// The size is in units before scaling: an area of 1920 by 1080 at scale 2 gives 960 by 540, which
// DrivenMatrix scales back up to fill the area. Of the stored layout values only the pivot counts
// here.
engine::Rect RectTransform::DrivenRect(const engine::Rect& area, float scale) const {
    const Vector2 size = area.Size() / scale;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Coinciding anchors make sizeDelta the whole size; spread anchors make it a margin. In an 800
// wide parent with anchors 0 and 1, a sizeDelta of -20 gives a width of 780, and pivot 0.5 puts
// the left edge at -390.
engine::Rect RectTransform::RectIn(const engine::Rect& parent) const {
    const Vector2 size = Vector2::Scale(parent.Size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector3 RectTransform::LocalPosition() const {
    engine::Rect area;
    float scale = 1.0f;
    if (RootDrive(area, scale))
        return DrivenPosition(area);
    return LocalPositionIn(ParentRect());
}

Vector3 RectTransform::DrivenPosition(const engine::Rect& area) const {
    return Vector3::From(area.Min() + Vector2::Scale(area.Size(), pivot_));
}

// A parent's rect has its pivot at the origin, so the result is relative to that pivot. For a
// parent from -400 to 400 with anchors 0.25 and 0.75, the anchor points are -200 and 200; pivot
// 0.5 picks 0, and the anchored position is added to that.
Vector3 RectTransform::LocalPositionIn(const engine::Rect& parent) const {
    const Vector2 min = parent.Min() + Vector2::Scale(parent.Size(), anchorMin_);
    const Vector2 max = parent.Min() + Vector2::Scale(parent.Size(), anchorMax_);
    const Vector2 reference = min + Vector2::Scale(max - min, pivot_);
    return Vector3::From(reference + anchoredPosition_, z_);
}

void RectTransform::SetLocalPosition(Vector3 p) {
    const ChangeScope scope(*this);
    const Vector3 current = LocalPosition();
    // The reference point does not depend on the anchored position, so shifting by the difference
    // is enough and no anchor arithmetic has to be inverted.
    anchoredPosition_ = anchoredPosition_ + (p.XY() - current.XY());
    z_ = p.z;
}

Quaternion RectTransform::LocalRotation() const {
    return Quaternion::Euler(localEuler_);
}

// The angles are recomputed from the quaternion, so whole turns are lost; SetLocalEulerAngles
// keeps them.
void RectTransform::SetLocalRotation(Quaternion q) {
    const ChangeScope scope(*this);
    localEuler_ = q.EulerAngles();
}

void RectTransform::Rotate(Vector3 degrees) {
    const ChangeScope scope(*this);
    // Adding directly keeps whole turns, which a trip through a quaternion would drop: 350 plus 20
    // is stored as 370.
    if (localEuler_.x == 0.0f && localEuler_.y == 0.0f && degrees.x == 0.0f && degrees.y == 0.0f) {
        localEuler_.z += degrees.z;
        return;
    }
    SetLocalRotation(LocalRotation() * Quaternion::Euler(degrees));
}

Matrix4x4 RectTransform::LocalMatrix() const {
    engine::Rect area;
    float scale = 1.0f;
    if (RootDrive(area, scale))
        return DrivenMatrix(area, scale);
    return Matrix4x4::TRS(LocalPosition(), LocalRotation(), localScale_);
}

// The stored rotation, scale and anchored position play no part in a driven root; Rotation and
// LossyScale follow the same rule.
Matrix4x4 RectTransform::DrivenMatrix(const engine::Rect& area, float scale) const {
    return Matrix4x4::Translate(DrivenPosition(area)) * Matrix4x4::Scale({scale, scale, scale});
}

Matrix4x4 RectTransform::LocalToWorldMatrix(engine::Rect& rect) const {
    // The counts are read before the work starts. If something counts a change meanwhile, the
    // stored counts are already behind and the next call works the matrix out again.
    const std::uint64_t transforms = ChangeCount();
    const std::uint64_t tree = GameObject::TreeChangeCount();
    if (world_.transforms != transforms || world_.tree != tree) {
        // Each ancestor's rect is worked out once, from its parent's, on the way down (asking
        // Rect() at every level would work out every ancestor again), and a root's driving
        // component is asked once.
        const GameObject* parent = owner_->Parent();
        engine::Rect area;
        float scale = 1.0f;
        if (parent != nullptr) {
            engine::Rect parentRect;
            // The recursion fills the parent's cache too, so siblings asking later stop at the
            // parent. The parent's rect comes back with the matrix because the anchors need it.
            const Matrix4x4 parentWorld = parent->rect().LocalToWorldMatrix(parentRect);
            world_.rect = RectIn(parentRect);
            world_.matrix = parentWorld * Matrix4x4::TRS(LocalPositionIn(parentRect),
                                                         LocalRotation(), localScale_);
        } else if (RootDrive(area, scale)) {
            world_.rect = DrivenRect(area, scale);
            world_.matrix = DrivenMatrix(area, scale);
        } else {
            const engine::Rect screen = ParentRect();
            world_.rect = RectIn(screen);
            world_.matrix = Matrix4x4::TRS(LocalPositionIn(screen), LocalRotation(), localScale_);
        }
        world_.transforms = transforms;
        world_.tree = tree;
    }
    rect = world_.rect;
    return world_.matrix;
}

Matrix4x4 RectTransform::LocalToWorldMatrix() const {
    engine::Rect unused;
    return LocalToWorldMatrix(unused);
}

// Only the forward matrix is kept; the inverse is worked out on each call, so take it once when
// converting many points.
Matrix4x4 RectTransform::WorldToLocalMatrix() const {
    return LocalToWorldMatrix().Inverse();
}

Vector3 RectTransform::Position() const {
    return LocalToWorldMatrix().MultiplyPoint({0.0f, 0.0f, 0.0f});
}

// A root's parent space is world space, so its world position can be set as the local one.
void RectTransform::SetPosition(Vector3 world) {
    if (const GameObject* parent = owner_->Parent())
        SetLocalPosition(parent->rect().InverseTransformPoint(world));
    else
        SetLocalPosition(world);
}

Quaternion RectTransform::Rotation() const {
    engine::Rect area;
    float scale = 1.0f;
    if (RootDrive(area, scale))
        return {};
    if (const GameObject* parent = owner_->Parent())
        return parent->rect().Rotation() * LocalRotation();
    return LocalRotation();
}

Vector3 RectTransform::LossyScale() const {
    engine::Rect area;
    float scale = 1.0f;
    if (RootDrive(area, scale))
        return {scale, scale, scale};
    if (const GameObject* parent = owner_->Parent())
        return Vector3::Scale(parent->rect().LossyScale(), localScale_);
    return localScale_;
}

Vector3 RectTransform::TransformPoint(Vector3 local) const {
    return LocalToWorldMatrix().MultiplyPoint(local);
}

Vector3 RectTransform::InverseTransformPoint(Vector3 world) const {
    return WorldToLocalMatrix().MultiplyPoint(world);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    engine::Rect r;
    const Matrix4x4 m = LocalToWorldMatrix(r);
    return {m.MultiplyPoint({r.x, r.y, 0.0f}), m.MultiplyPoint({r.x, r.y + r.height, 0.0f}),
            m.MultiplyPoint({r.x + r.width, r.y + r.height, 0.0f}),
            m.MultiplyPoint({r.x + r.width, r.y, 0.0f})};
}

// The field initialisers in the class decide what is left out, so changing one also changes the
// meaning of saved files that omit that key.
void RectTransform::Write(nlohmann::json& out) const {
    // Values equal to a new object's are left out: reading keeps the current value for a
    // missing key, so the round trip is exact and files stay short.
    const RectTransform defaults(*owner_);
    // An object is written even when it stays empty, because Read reports anything else as an
    // error.
    out = nlohmann::json::object();
    if (anchorMin_ != defaults.anchorMin_)
        out["anchorMin"] = ToJson(anchorMin_);
    if (anchorMax_ != defaults.anchorMax_)
        out["anchorMax"] = ToJson(anchorMax_);
    if (pivot_ != defaults.pivot_)
        out["pivot"] = ToJson(pivot_);
    // Depth shares this key with the position, so a difference in either writes all three numbers.
    if (anchoredPosition_ != defaults.anchoredPosition_ || z_ != defaults.z_)
        out["anchoredPosition"] = ToJson(AnchoredPosition3D());
    if (sizeDelta_ != defaults.sizeDelta_)
        out["sizeDelta"] = ToJson(sizeDelta_);
    if (localScale_ != defaults.localScale_)
        out["scale"] = ToJson(localScale_);
    if (localEuler_ != defaults.localEuler_)
        out["rotation"] = ToJson(localEuler_);
}

void RectTransform::Read(const nlohmann::json& in, LoadContext& ctx) {
    // The readers write the fields directly, without Assign, so one change is counted for the
    // whole read, even if it fails or alters nothing.
    MarkChanged();
    if (!in.is_object()) {
        ctx.Error("rect: expected an object, got " + in.dump());
        return;
    }
    // Unknown keys are reported but do not stop the known ones from being read.
    for (const auto& item : in.items()) {
        const std::string& key = item.key();
        if (key != "anchorMin" && key != "anchorMax" && key != "pivot" &&
            key != "anchoredPosition" && key != "sizeDelta" && key != "scale" && key != "rotation")
            ctx.Error("rect: unknown property \"" + key + "\"");
    }
    ReadVector2(in, "anchorMin", anchorMin_, ctx);
    ReadVector2(in, "anchorMax", anchorMax_, ctx);
    ReadVector2(in, "pivot", pivot_, ctx);
    // Starting from the current values lets a two-number array keep the depth: [5, 6] over a depth
    // of 3 leaves the depth at 3.
    float position[3] = {anchoredPosition_.x, anchoredPosition_.y, z_};
    if (ReadNumbers(in, "anchoredPosition", 2, 3, position, ctx) != 0) {
        anchoredPosition_ = {position[0], position[1]};
        z_ = position[2];
    }
    ReadVector2(in, "sizeDelta", sizeDelta_, ctx);
    ReadVector3(in, "scale", localScale_, ctx);
    ReadVector3(in, "rotation", localEuler_, ctx);
}

// The owner and the cached world matrix stay this object's own, so the same values may give a
// different rect under a different parent.
void RectTransform::CopyLocalValues(const RectTransform& other) {
    MarkChanged();
    anchoredPosition_ = other.anchoredPosition_;
    z_ = other.z_;
    sizeDelta_ = other.sizeDelta_;
    anchorMin_ = other.anchorMin_;
    anchorMax_ = other.anchorMax_;
    pivot_ = other.pivot_;
    localScale_ = other.localScale_;
    localEuler_ = other.localEuler_;
}

}  // namespace engine
