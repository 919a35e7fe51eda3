/*
 * Lays out children as a grid of equal cells. The two CalculateLayoutInput methods turn the child
 * count and the constraint into a number of columns and rows, and report the space those need.
 * SetCellsAlongAxis then sizes the cells on the horizontal pass and places them on both axes on
 * the vertical pass. The horizontal pass has to come first, because a flexible grid derives its
 * rows from the width the rectangle has by then. Setters store a value and call SetDirty(), even
 * when the value is unchanged.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Divides and rounds up. The small subtraction keeps float error in an exact quotient from adding
// a cell: 6 by 3 gives 1.999 and so 2, while 7 by 3 gives 2.332 and so 3.
int CeilDiv(int count, int per) {
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per) - 0.001f));
}

int CellsThatFit(float space, int padding, float cell, float spacing) {
    // A step of zero or less sets no limit on the count and cannot serve as a divisor.
    if (cell + spacing <= 0) {
        return INT_MAX;
    }
    return std::max(
        1, static_cast<int>(std::floor((space - static_cast<float>(padding) + spacing + 0.001f) / (cell + spacing))));
}

} // namespace

void GridLayoutGroup::SetStartCorner(Corner value) {
    settings.startCorner = value;
    SetDirty();
}

void GridLayoutGroup::SetStartAxis(Axis value) {
    settings.startAxis = value;
    SetDirty();
}

void GridLayoutGroup::SetCellSize(Vector2 value) {
    settings.cellSize = value;
    SetDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 value) {
    settings.spacing = value;
    SetDirty();
}

void GridLayoutGroup::SetConstraint(Constraint value) {
    settings.constraint = value;
    SetDirty();
}

void GridLayoutGroup::SetConstraintCount(int value) {
    // The count is used as a divisor, so zero must not get in.
    settings.constraintCount = std::max(1, value);
    SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns = 1;
    int preferredColumns = 1;
    if (settings.constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = settings.constraintCount;
    } else if (settings.constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, settings.constraintCount);
    } else {
        // A flexible grid can shrink to one column but prefers a roughly square shape: 10 children
        // ask for 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const auto pad = static_cast<float>(padding().horizontal());
    const float step = settings.cellSize.x + settings.spacing.x;
    // Each step includes a spacing, so the one after the last column is taken off: padding 20,
    // cell 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(pad + step * static_cast<float>(minColumns) - settings.spacing.x,
                          pad + step * static_cast<float>(preferredColumns) - settings.spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (settings.constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, settings.constraintCount);
    } else if (settings.constraint == Constraint::FixedRowCount) {
        minRows = settings.constraintCount;
    } else {
        // Reads the current width, so the parent must have set it before this runs.
        const int columns =
            CellsThatFit(rectTransform().rect().width, padding().horizontal(), settings.cellSize.x, settings.spacing.x);
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(columns)));
    }
    const float space = static_cast<float>(padding().vertical()) +
                        (settings.cellSize.y + settings.spacing.y) * static_cast<float>(minRows) - settings.spacing.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const std::vector<RectTransform*>& cells = rectChildren();
    // Anchoring both corners to the parent's upper left makes sizeDelta the plain cell size.
    // Positions wait for the vertical pass, since a grid filled by columns needs the final height
    // to know a child's column.
    if (axis == 0) {
        for (RectTransform* cell : cells) {
            cell->SetAnchorMin({0, 1});
            cell->SetAnchorMax({0, 1});
            cell->SetSizeDelta(settings.cellSize);
        }
        return;
    }
    const int count = static_cast<int>(cells.size());
    if (count == 0) {
        return;
    }
    const Rect own = rectTransform().rect();
    int cellsX = 1;
    int cellsY = 1;
    if (settings.constraint == Constraint::FixedColumnCount) {
        cellsX = settings.constraintCount;
        cellsY = count > cellsX ? (count + cellsX - 1) / cellsX : 1;
    } else if (settings.constraint == Constraint::FixedRowCount) {
        cellsY = settings.constraintCount;
        cellsX = count > cellsY ? (count + cellsY - 1) / cellsY : 1;
    } else {
        cellsX = CellsThatFit(own.width, padding().horizontal(), settings.cellSize.x, settings.spacing.x);
        cellsY = CellsThatFit(own.height, padding().vertical(), settings.cellSize.y, settings.spacing.y);
    }
    // Relies on the numbering of Corner: the remainder by 2 is 1 for the right corners, the
    // quotient is 1 for the lower ones. LowerLeft (2) gives 0 and 1.
    const int cornerX = static_cast<int>(settings.startCorner) % 2;
    const int cornerY = static_cast<int>(settings.startCorner) / 2;
    int perMainAxis = 0, actualX = 0, actualY = 0;
    if (settings.startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        // The main axis is cut to the child count, so 2 children in a 5-column grid are aligned as
        // a block of 2 columns, not 5.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
    }
    const Vector2 required{
        static_cast<float>(actualX) * settings.cellSize.x + static_cast<float>(actualX - 1) * settings.spacing.x,
        static_cast<float>(actualY) * settings.cellSize.y + static_cast<float>(actualY - 1) * settings.spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        // With 3 per row, child 5 lands in column 2 of row 1; filled by columns of 3, it lands in
        // column 1 of row 2.
        int x = settings.startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = settings.startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (cornerX == 1) {
            // Mirrors within the columns in use: with 3 of them, column 0 becomes 2.
            x = actualX - 1 - x;
        }
        if (cornerY == 1) {
            y = actualY - 1 - y;
        }
        RectTransform& cell = *cells[static_cast<std::size_t>(i)];
        SetChildAlongAxis(cell, 0, start.x + (settings.cellSize.x + settings.spacing.x) * static_cast<float>(x),
                          settings.cellSize.x);
        SetChildAlongAxis(cell, 1, start.y + (settings.cellSize.y + settings.spacing.y) * static_cast<float>(y),
                          settings.cellSize.y);
    }
}

Component* GridLayoutGroup::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<GridLayoutGroup>();
    CopyGroupSettingsTo(*copy);
    copy->settings = settings;
    return copy;
}

} // namespace Engine
