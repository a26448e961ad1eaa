/*
 * Lays out the active children in a grid of equal cells. While enabled, the component is joined to
 * its world's LayoutPass, through which its sizes are measured and its children placed. GridShape
 * turns a child count into columns and rows; MeasureContent builds the preferred size from them,
 * and ApplyLayout turns them into an offset for each child. Both cap the shape to the number of
 * children, since GridShape may return more columns or rows than there are children to fill them.
 */
#include "engine/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/LayoutPass.h"
#include "engine/LoadContext.h"

namespace engine {

// These names are both written and read as JSON values, so renaming one stops existing data from
// loading as before.
const std::array<EnumName<GridLayoutGroup::Corner>, 4> GridLayoutGroup::kCornerNames{{
    {"upperLeft", Corner::UpperLeft},
    {"upperRight", Corner::UpperRight},
    {"lowerLeft", Corner::LowerLeft},
    {"lowerRight", Corner::LowerRight},
}};

const std::array<EnumName<GridLayoutGroup::Axis>, 2> GridLayoutGroup::kAxisNames{{
    {"horizontal", Axis::Horizontal},
    {"vertical", Axis::Vertical},
}};

const std::array<EnumName<GridLayoutGroup::Constraint>, 3> GridLayoutGroup::kConstraintNames{{
    {"flexible", Constraint::Flexible},
    {"fixedColumnCount", Constraint::FixedColumnCount},
    {"fixedRowCount", Constraint::FixedRowCount},
}};

namespace {

// Rounds up: 7 children in lines of 3 need (7 + 2) / 3 = 3 lines. A line length of 0 or less gives
// 0 instead of dividing by it.
int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// Cells of `cell` size `spacing` apart that fit in `length` (at least one).
int Fit(float length, float cell, float spacing) {
    // Cells and spacing that add up to nothing, or to a negative step, would divide by zero or
    // count backwards; one cell is the answer then.
    const float step = cell + spacing;
    if (step <= 0.0f)
        return 1;
    // n cells have n - 1 gaps, so one gap is added to the length before dividing. Length 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The extra 0.001 keeps float rounding from
    // losing a cell that fits exactly.
    return std::max(1, static_cast<int>(std::floor((length + spacing + 0.001f) / step)));
}

}  // namespace

GridLayoutGroup::GridLayoutGroup() = default;
GridLayoutGroup::~GridLayoutGroup() = default;

void GridLayoutGroup::OnEnable() {
    // The object is passed twice, once as the behaviour and once as its layout controller. The
    // shared pointer is held until OnDisable.
    pass_ = LayoutPass::Join(World(), *this, *this);
}

void GridLayoutGroup::OnDisable() {
    if (pass_)
        pass_->Leave(*this);
    pass_.reset();
}

// A fixed count is returned unchanged even when there are fewer children; the other dimension
// follows by rounding up. In flexible mode the start axis decides which dimension is fitted to the
// rect and which one grows with the count.
void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
    const Vector2 size = rect().Rect().Size();
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            columns = constraintCount_;
            rows = CeilDiv(count, columns);
            break;
        case Constraint::FixedRowCount:
            rows = constraintCount_;
            columns = CeilDiv(count, rows);
            break;
        case Constraint::Flexible:
            if (startAxis_ == Axis::Horizontal) {
                columns = Fit(size.x - padding_.left - padding_.right, cellSize_.x, spacing_.x);
                rows = CeilDiv(count, columns);
            } else {
                rows = Fit(size.y - padding_.top - padding_.bottom, cellSize_.y, spacing_.y);
                columns = CeilDiv(count, rows);
            }
            break;
    }
}

bool GridLayoutGroup::MeasureContent(Vector2& size) const {
    const int count = static_cast<int>(LayoutPass::LayoutChildren(*gameObject()).size());
    int columns = 0;
    int rows = 0;
    GridShape(count, columns, rows);
    // Only the width is freed from the current rect: 10 children ask for ceil(sqrt(10)) = 4
    // columns, while the rows stay as GridShape fitted them to the present width.
    if (constraint_ == Constraint::Flexible && startAxis_ == Axis::Horizontal) {
        // The width it would like does not depend on its current width.
        columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    }
    // Unfilled columns and rows take no space: 5 fixed columns with 2 children measure as 2. With
    // no children both become 0 and only the padding remains.
    columns = std::min(columns, std::max(count, 0));
    rows = std::min(rows, std::max(count, 0));
    auto extent = [](int cells, float cell, float gap) {
        // The zero case avoids adding a negative gap for cells - 1.
        return cells <= 0 ? 0.0f
                          : static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
    };
    size = {padding_.left + padding_.right + extent(columns, cellSize_.x, spacing_.x),
            padding_.top + padding_.bottom + extent(rows, cellSize_.y, spacing_.y)};
    return true;
}

void GridLayoutGroup::ApplyLayout() {
    const std::vector<GameObject*> children = LayoutPass::LayoutChildren(*gameObject());
    const int count = static_cast<int>(children.size());
    // Besides saving work, this guarantees count >= 1, which the clamps below need for a valid
    // range.
    if (count == 0)
        return;
    int columns = 1;
    int rows = 1;
    GridShape(count, columns, rows);
    const bool horizontal = startAxis_ == Axis::Horizontal;
    // Cells per line along the start axis. With 5 children in 3 columns, filled horizontally,
    // perLine is 3, usedX is 3 and usedY is 2.
    const int perLine = std::max(1, horizontal ? columns : rows);
    const int usedX = horizontal ? std::clamp(columns, 1, count) : CeilDiv(count, perLine);
    const int usedY = horizontal ? CeilDiv(count, perLine) : std::clamp(rows, 1, count);

    const Vector2 size = rect().Rect().Size();
    const Vector2 inner{size.x - padding_.left - padding_.right,
                        size.y - padding_.top - padding_.bottom};
    const Vector2 required{
        static_cast<float>(usedX) * cellSize_.x + static_cast<float>(usedX - 1) * spacing_.x,
        static_cast<float>(usedY) * cellSize_.y + static_cast<float>(usedY - 1) * spacing_.y};
    // The alignment fraction shares out the space left over: inner width 400 with 320 required and
    // a fraction of 0.5 starts 40 past the left padding. If the cells need more than the inner
    // size, the difference is negative and the block overhangs instead.
    const Vector2 align = AlignmentFraction(childAlignment_);
    const Vector2 start{padding_.left + (inner.x - required.x) * align.x,
                        padding_.top + (inner.y - required.y) * align.y};
    const bool fromRight = startCorner_ == Corner::UpperRight || startCorner_ == Corner::LowerRight;
    const bool fromBottom = startCorner_ == Corner::LowerLeft || startCorner_ == Corner::LowerRight;

    for (int i = 0; i < count; ++i) {
        // The remainder is the place within a line and the quotient is the line. Filling 3 columns
        // horizontally puts child 4 at x = 1, y = 1.
        int x = horizontal ? i % perLine : i / perLine;
        int y = horizontal ? i / perLine : i % perLine;
        // Mirrors within the used cells, not the whole rect, so the block stays where the
        // alignment put it. With 3 columns used, child 0 goes to x = 2, and a short last row
        // begins at the right.
        if (fromRight)
            x = usedX - 1 - x;
        if (fromBottom)
            y = usedY - 1 - y;
        const Vector2 offset{start.x + static_cast<float>(x) * (cellSize_.x + spacing_.x),
                             start.y + static_cast<float>(y) * (cellSize_.y + spacing_.y)};
        LayoutPass::PlaceChild(*children[static_cast<std::size_t>(i)], offset, cellSize_);
    }
}

void GridLayoutGroup::WriteProperties(nlohmann::json& out) const {
    out["padding"] = {padding_.left, padding_.right, padding_.top, padding_.bottom};
    out["cellSize"] = PropertyReader::Vector2ToJson(cellSize_);
    out["spacing"] = PropertyReader::Vector2ToJson(spacing_);
    out["startCorner"] = NameOfEnum<Corner>(kCornerNames, startCorner_);
    out["startAxis"] = NameOfEnum<Axis>(kAxisNames, startAxis_);
    out["childAlignment"] = NameOfEnum<Alignment>(kAlignmentNames, childAlignment_);
    out["constraint"] = NameOfEnum<Constraint>(kConstraintNames, constraint_);
    out["constraintCount"] = constraintCount_;
}

void GridLayoutGroup::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "GridLayoutGroup");
    LayoutGroup::ReadPadding(reader, padding_);
    // Read into a copy so that a negative size is reported without replacing the present one.
    Vector2 cell = cellSize_;
    if (reader.Vector2Value("cellSize", cell)) {
        if (cell.x < 0.0f || cell.y < 0.0f)
            reader.Error("cellSize", "must not be negative");
        else
            cellSize_ = cell;
    }
    reader.Vector2Value("spacing", spacing_);
    reader.Enum<Corner>("startCorner", startCorner_, kCornerNames);
    reader.Enum<Axis>("startAxis", startAxis_, kAxisNames);
    reader.Enum<Alignment>("childAlignment", childAlignment_, kAlignmentNames);
    reader.Enum<Constraint>("constraint", constraint_, kConstraintNames);
    // The lower bound matches SetConstraintCount; with a count of 0 GridShape would return no
    // columns and no rows.
    reader.Int("constraintCount", constraintCount_, 1, 100000);
    reader.ReportUnknownKeys();
}

}  // namespace engine
