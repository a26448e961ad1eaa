/*
 * Measures and places the children of a stack, with one set of arithmetic for columns and rows by
 * indexing axes as main and cross. While enabled, the group is joined to a LayoutPass.
 * MeasureContent reports the size the content asks for and ApplyLayout positions the children;
 * both start from ChildBaseSize, so they agree on sizes before free space is shared out.
 */
#include "engine/LayoutGroup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/LayoutPass.h"
#include "engine/LoadContext.h"

namespace engine {

// These strings are written to and read from JSON, so renaming one breaks existing files.
const std::array<EnumName<LayoutGroup::Direction>, 2> LayoutGroup::kDirectionNames{{
    {"vertical", Direction::Vertical},
    {"horizontal", Direction::Horizontal},
}};

namespace {

// Axis 0 is x and anything else is y; the result is a reference, so callers can assign through it.
float& Slot(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float At(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

LayoutGroup::LayoutGroup() = default;
LayoutGroup::~LayoutGroup() = default;

void LayoutGroup::OnEnable() {
    pass_ = LayoutPass::Join(World(), *this, *this);
}

void LayoutGroup::OnDisable() {
    // The pointer is empty if the group never joined a pass.
    if (pass_)
        pass_->Leave(*this);
    pass_.reset();
}

Vector2 LayoutGroup::ChildBaseSize(const GameObject& child) const {
    const Vector2 preferred = LayoutPass::PreferredSize(child);
    const Vector2 own = LayoutPass::LayoutSize(child);
    return {controlWidth_ ? preferred.x : own.x, controlHeight_ ? preferred.y : own.y};
}

// Sums the main axis and takes the largest child across it. In a column, children of 100x20 and
// 80x30 with spacing 10 and padding 5 on each side give 110x70.
bool LayoutGroup::MeasureContent(Vector2& size) const {
    const int main = direction_ == Direction::Vertical ? 1 : 0;
    const int cross = 1 - main;
    const std::vector<GameObject*> children = LayoutPass::LayoutChildren(*gameObject());
    Vector2 total;
    for (const GameObject* child : children) {
        const Vector2 s = ChildBaseSize(*child);
        Slot(total, main) += At(s, main);
        Slot(total, cross) = std::max(At(total, cross), At(s, cross));
    }
    // Without this check, size() - 1 would wrap around to a huge unsigned value for a group with
    // no children.
    if (children.size() > 1)
        Slot(total, main) += spacing_ * static_cast<float>(children.size() - 1);
    size = {total.x + padding_.left + padding_.right, total.y + padding_.top + padding_.bottom};
    return true;
}

void LayoutGroup::ApplyLayout() {
    const int main = direction_ == Direction::Vertical ? 1 : 0;
    const int cross = 1 - main;
    const std::vector<GameObject*> children = LayoutPass::LayoutChildren(*gameObject());
    // Also guards the division by the child count below.
    if (children.empty())
        return;
    const Vector2 size = rect().Rect().Size();
    const Vector2 inner{size.x - padding_.left - padding_.right,
                        size.y - padding_.top - padding_.bottom};
    const Vector2 padStart{padding_.left, padding_.top};
    const Vector2 align = AlignmentFraction(childAlignment_);
    const bool control[2] = {controlWidth_, controlHeight_};
    const bool expand[2] = {expandWidth_, expandHeight_};

    std::vector<Vector2> sizes;
    sizes.reserve(children.size());
    float used = 0.0f;
    for (const GameObject* child : children) {
        Vector2 s = ChildBaseSize(*child);
        if (control[cross] && expand[cross])
            Slot(s, cross) = At(inner, cross);
        used += At(s, main);
        sizes.push_back(s);
    }
    const float count = static_cast<float>(children.size());
    used += spacing_ * (count - 1.0f);
    // Negative when the children overflow; they are not shrunk, and the alignment decides which
    // side they spill over.
    float free = At(inner, main) - used;
    // Extra room per child: grown into when the size is controlled, else a wider slot.
    float share = 0.0f;
    // Three children 50 tall with spacing 10 in an inner height of 290 leave 120 free, a share of
    // 40 each. Controlled children become 90 tall at 0, 100 and 200; uncontrolled ones stay 50
    // and, at an alignment fraction of 0.5, sit at 20, 120 and 220.
    if (expand[main] && free > 0.0f) {
        share = free / count;
        free = 0.0f;
    }
    float position = At(padStart, main) + free * At(align, main);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 s = sizes[i];
        float slotOffset = 0.0f;
        if (control[main])
            Slot(s, main) += share;
        else
            slotOffset = share * At(align, main);
        Vector2 offset;
        Slot(offset, main) = position + slotOffset;
        Slot(offset, cross) =
            At(padStart, cross) + (At(inner, cross) - At(s, cross)) * At(align, cross);
        LayoutPass::PlaceChild(*children[i], offset, s);
        // Advances by the base size, because s may already include the share and would count it
        // twice.
        position += At(sizes[i], main) + share + spacing_;
    }
}

bool LayoutGroup::ReadPadding(PropertyReader& reader, Padding& out) {
    const nlohmann::json* v = reader.Raw("padding");
    if (v == nullptr)
        return false;
    bool ok = v->is_array() && v->size() == 4;
    // Testing ok first keeps a value of the wrong shape from being indexed.
    for (std::size_t i = 0; ok && i < 4; ++i)
        ok = (*v)[i].is_number();
    if (!ok) {
        reader.Error("padding", "expected [left, right, top, bottom], got " + v->dump());
        return false;
    }
    // Assigned only after all four entries pass, so a missing or bad value leaves the caller's
    // padding as it was.
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    return true;
}

void LayoutGroup::WriteProperties(nlohmann::json& out) const {
    out["direction"] = NameOfEnum<Direction>(kDirectionNames, direction_);
    // The order must match the one ReadPadding expects.
    out["padding"] = {padding_.left, padding_.right, padding_.top, padding_.bottom};
    out["spacing"] = spacing_;
    out["childAlignment"] = NameOfEnum<Alignment>(kAlignmentNames, childAlignment_);
    out["childControlWidth"] = controlWidth_;
    out["childControlHeight"] = controlHeight_;
    out["childForceExpandWidth"] = expandWidth_;
    out["childForceExpandHeight"] = expandHeight_;
}

void LayoutGroup::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "LayoutGroup");
    reader.Enum<Direction>("direction", direction_, kDirectionNames);
    ReadPadding(reader, padding_);
    reader.Float("spacing", spacing_);
    reader.Enum<Alignment>("childAlignment", childAlignment_, kAlignmentNames);
    reader.Bool("childControlWidth", controlWidth_);
    reader.Bool("childControlHeight", controlHeight_);
    reader.Bool("childForceExpandWidth", expandWidth_);
    reader.Bool("childForceExpandHeight", expandHeight_);
    reader.ReportUnknownKeys();
}

}  // namespace engine
