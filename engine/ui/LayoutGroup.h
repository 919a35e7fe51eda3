#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

class RectTransform;

// Space kept free inside a rectangle, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    [[nodiscard]] int horizontal() const { return left + right; }
    [[nodiscard]] int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

// Where content sits in a larger space: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Base of the layout groups: places the active children with a RectTransform (those whose
// LayoutElement does not ignore layout) inside the padding, aligned by childAlignment, and reports the
// sizes its content needs as its own layout sizes. Children are rebuilt when any of them is added,
// removed, switched on or off or resized, and when a setting changes.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
public:
    struct GroupSettings {
        RectOffset padding;
        TextAnchor childAlignment = TextAnchor::UpperLeft;
    };

    ~LayoutGroup() override;

    [[nodiscard]] const RectOffset& padding() const { return groupSettings.padding; }
    void SetPadding(const RectOffset& value);
    [[nodiscard]] TextAnchor childAlignment() const { return groupSettings.childAlignment; }
    void SetChildAlignment(TextAnchor value);

    void CalculateLayoutInputHorizontal() override;
    [[nodiscard]] float minWidth() const override { return totalMin[0]; }
    [[nodiscard]] float preferredWidth() const override { return totalPreferred[0]; }
    [[nodiscard]] float flexibleWidth() const override { return totalFlexible[0]; }
    [[nodiscard]] float minHeight() const override { return totalMin[1]; }
    [[nodiscard]] float preferredHeight() const override { return totalPreferred[1]; }
    [[nodiscard]] float flexibleHeight() const override { return totalFlexible[1]; }

    void OnEnable() override;
    void OnDisable() override;

    // A digest of what the layout depends on beyond the settings; LayoutRebuilder compares it each frame.
    [[nodiscard]] uint64_t LayoutSignature() const;

protected:
    LayoutGroup();

    [[nodiscard]] RectTransform& rectTransform() const;
    [[nodiscard]] const std::vector<RectTransform*>& rectChildren() const { return children; }
    void SetLayoutInputForAxis(float minimum, float preferred, float flexible, int axis);
    [[nodiscard]] float GetTotalMinSize(int axis) const { return totalMin[axis]; }
    [[nodiscard]] float GetTotalPreferredSize(int axis) const { return totalPreferred[axis]; }
    [[nodiscard]] float GetTotalFlexibleSize(int axis) const { return totalFlexible[axis]; }
    // The offset from the start edge (left, or top) for content of that size along the axis.
    [[nodiscard]] float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    [[nodiscard]] float GetAlignmentOnAxis(int axis) const;
    // Places a child `pos` from the start edge; with a size, sizes it too.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    void SetDirty();
    void CopyGroupSettingsTo(LayoutGroup& copy) const { copy.groupSettings = groupSettings; }

private:
    GroupSettings groupSettings;
    std::vector<RectTransform*> children; // valid from CalculateLayoutInputHorizontal to the end of the rebuild
    float totalMin[2] = {0, 0};
    float totalPreferred[2] = {0, 0};
    float totalFlexible[2] = {0, 0};
};

} // namespace Engine
