/*
 * Declares a layout group that arranges children in equal cells, with its options kept in one
 * Settings struct. The setters change that struct and the layout methods read it. Both layout
 * passes go through SetCellsAlongAxis, where axis 0 sets cell sizes and axis 1 sets positions on
 * both axes, so a cell is not in place until the vertical pass has run.
 */
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {

// Children in cells of cellSize, `spacing` apart, filled from startCorner along startAxis. The number
// of columns (or rows) is fixed by the constraint, or as many as fit.
class GridLayoutGroup final : public LayoutGroup {
public:
    // The values carry meaning: SetCellsAlongAxis takes the right side from value % 2 and the
    // lower side from value / 2, so they must not be renumbered.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    struct Settings {
        Corner startCorner = Corner::UpperLeft;
        Axis startAxis = Axis::Horizontal;
        Vector2 cellSize{100, 100};
        Vector2 spacing;
        Constraint constraint = Constraint::Flexible;
        // Read for the two fixed constraints; a Flexible grid ignores it.
        int constraintCount = 2;
    };

    [[nodiscard]] Corner startCorner() const { return settings.startCorner; }
    void SetStartCorner(Corner value);
    [[nodiscard]] Axis startAxis() const { return settings.startAxis; }
    void SetStartAxis(Axis value);
    [[nodiscard]] Vector2 cellSize() const { return settings.cellSize; }
    void SetCellSize(Vector2 value);
    [[nodiscard]] Vector2 spacing() const { return settings.spacing; }
    void SetSpacing(Vector2 value);
    [[nodiscard]] Constraint constraint() const { return settings.constraint; }
    void SetConstraint(Constraint value);
    [[nodiscard]] int constraintCount() const { return settings.constraintCount; }
    // At least 1.
    void SetConstraintCount(int value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void SetCellsAlongAxis(int axis);

    Settings settings;
};

} // namespace Engine
