#pragma once

#include <array>
#include <memory>

#include "engine/Alignment.h"
#include "engine/Behaviour.h"
#include "engine/LayoutController.h"
#include "engine/LayoutGroup.h"
#include "engine/PropertyReader.h"

namespace engine {

class LayoutPass;

// Places its active children in cells of one size, filling rows (startAxis horizontal) or
// columns (vertical) from the start corner; computed in the layout pass. Every child gets the
// cell size.
//
// The number of columns: the constraint count with fixedColumnCount; enough for the children
// in constraint-count rows with fixedRowCount; otherwise (flexible) as many cells as fit in
// the inner width (at least one). The block of cells is placed in the inner rect by the child
// alignment. The preferred size is the padding plus the cells and the spacing between them.
//
// JSON: "padding" ([left, right, top, bottom]), "cellSize" ([w, h]), "spacing" ([x, y]),
// "startCorner" ("upperLeft", "upperRight", "lowerLeft", "lowerRight"), "startAxis"
// ("horizontal", "vertical"), "childAlignment", "constraint" ("flexible",
// "fixedColumnCount", "fixedRowCount"), "constraintCount" (>= 1).
class GridLayoutGroup : public Behaviour, public LayoutController {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup();
    ~GridLayoutGroup() override;

    const Padding& GetPadding() const { return padding_; }
    void SetPadding(const Padding& padding) { padding_ = padding; }
    Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size) { cellSize_ = size; }
    Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing) { spacing_ = spacing; }
    Corner StartCorner() const { return startCorner_; }
    void SetStartCorner(Corner corner) { startCorner_ = corner; }
    Axis StartAxis() const { return startAxis_; }
    void SetStartAxis(Axis axis) { startAxis_ = axis; }
    Alignment ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(Alignment alignment) { childAlignment_ = alignment; }
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint constraint) { constraint_ = constraint; }
    int ConstraintCount() const { return constraintCount_; }
    // At least 1.
    void SetConstraintCount(int count) { constraintCount_ = count < 1 ? 1 : count; }

    // Columns and rows for `count` children in the current rect.
    void GridShape(int count, int& columns, int& rows) const;

    void ApplyLayout() override;
    bool MeasureContent(Vector2& size) const override;
    int LayoutRank() const override { return 1; }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<Corner>, 4> kCornerNames;
    static const std::array<EnumName<Axis>, 2> kAxisNames;
    static const std::array<EnumName<Constraint>, 3> kConstraintNames;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Padding padding_;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Alignment childAlignment_ = Alignment::UpperLeft;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
    std::shared_ptr<LayoutPass> pass_;
};

}  // namespace engine
