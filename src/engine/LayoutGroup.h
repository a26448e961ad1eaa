#pragma once

#include <array>
#include <memory>

#include "engine/Alignment.h"
#include "engine/Behaviour.h"
#include "engine/LayoutController.h"
#include "engine/PropertyReader.h"

namespace engine {

class LayoutPass;

// Inner margins of a layout group's rect.
struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    friend bool operator==(const Padding&, const Padding&) = default;
};

// Stacks its active children in a column (vertical: top to bottom) or a row (horizontal: left
// to right), `spacing` apart, inside its rect less the padding; computed in the layout pass.
//
// Sizes: along an axis it controls, a child gets its preferred size (LayoutPass), plus an even
// share of the free space when force-expand is on for that axis; across the stacking axis a
// controlled child with force-expand fills the inner width (height). Along an axis it does
// not control, a child keeps its current size (its fitted size when it has a size fitter),
// and force-expand spreads the children over the free space instead. The stack as a whole is
// placed in the inner rect by the child alignment. Children are re-anchored to the group's
// top-left corner. Defaults: nothing controlled, nothing expanded.
//
// The group's preferred size (for a size fitter or a parent group) is the padding plus the
// children's sizes plus the spacing along the stacking axis, and the padding plus the largest
// child across it.
//
// Registered as "LayoutGroup", and as "VerticalLayoutGroup" / "HorizontalLayoutGroup" with
// that direction preset.
//
// JSON: "direction" ("vertical", "horizontal"), "padding" ([left, right, top, bottom]),
// "spacing", "childAlignment" ("upperLeft" ... "lowerRight"), "childControlWidth",
// "childControlHeight", "childForceExpandWidth", "childForceExpandHeight".
class LayoutGroup : public Behaviour, public LayoutController {
  public:
    enum class Direction { Vertical, Horizontal };

    LayoutGroup();
    ~LayoutGroup() override;

    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction) { direction_ = direction; }
    const Padding& GetPadding() const { return padding_; }
    void SetPadding(const Padding& padding) { padding_ = padding; }
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    Alignment ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(Alignment alignment) { childAlignment_ = alignment; }
    bool ChildControlWidth() const { return controlWidth_; }
    void SetChildControlWidth(bool on) { controlWidth_ = on; }
    bool ChildControlHeight() const { return controlHeight_; }
    void SetChildControlHeight(bool on) { controlHeight_ = on; }
    bool ChildForceExpandWidth() const { return expandWidth_; }
    void SetChildForceExpandWidth(bool on) { expandWidth_ = on; }
    bool ChildForceExpandHeight() const { return expandHeight_; }
    void SetChildForceExpandHeight(bool on) { expandHeight_ = on; }

    void ApplyLayout() override;
    bool MeasureContent(Vector2& size) const override;
    int LayoutRank() const override { return 1; }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<Direction>, 2> kDirectionNames;
    // Shared with the grid: reads [left, right, top, bottom].
    static bool ReadPadding(PropertyReader& reader, Padding& out);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The size of `child` along each axis before any free space is shared out.
    Vector2 ChildBaseSize(const GameObject& child) const;

    Direction direction_ = Direction::Vertical;
    Padding padding_;
    float spacing_ = 0.0f;
    Alignment childAlignment_ = Alignment::UpperLeft;
    bool controlWidth_ = false;
    bool controlHeight_ = false;
    bool expandWidth_ = false;
    bool expandHeight_ = false;
    std::shared_ptr<LayoutPass> pass_;
};

}  // namespace engine
