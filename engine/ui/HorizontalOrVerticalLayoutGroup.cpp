/*
 * Lays out children in a single row or column. CalcAlongAxis gathers the minimum, preferred and
 * flexible sizes of the children into totals for one axis, and SetChildrenAlongAxis reads those
 * totals back to share out the real size, so the calculation for an axis must run before its
 * placement. Both take the axis (0 is horizontal) and whether the group is vertical, and from
 * these tell whether children follow one another on that axis or lie side by side across it.
 * GetChildSizes supplies the child sizes to both steps, which keeps them in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void HorizontalOrVerticalLayoutGroup::SetSpacing(float value) {
    if (settings.spacing != value) {
        settings.spacing = value;
        SetDirty();
    }
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool value) {
    Change(settings.childForceExpandWidth, value);
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool value) {
    Change(settings.childForceExpandHeight, value);
}

void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool value) {
    Change(settings.childControlWidth, value);
}

void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool value) {
    Change(settings.childControlHeight, value);
}

// Takes the setting by reference, so the bool setters share one test that avoids a rebuild when
// nothing changed.
void HorizontalOrVerticalLayoutGroup::Change(bool& field, bool value) {
    if (field != value) {
        field = value;
        SetDirty();
    }
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const auto combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    const bool controlSize = axis == 0 ? settings.childControlWidth : settings.childControlHeight;
    const bool forceExpand = axis == 0 ? settings.childForceExpandWidth : settings.childForceExpandHeight;
    float totalMinimum = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True when the axis runs across the stacking direction: the height of a row, or the width of
    // a column.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (const RectTransform* child : rectChildren()) {
        float minimum = 0;
        float preferred = 0;
        float flexible = 0;
        GetChildSizes(*child, axis, controlSize, forceExpand, minimum, preferred, flexible);
        // Across, the largest child decides; along, sizes and gaps add up. Children of 50 and 80
        // with padding 20 and spacing 10 need 100 across and 20 + 60 + 90 - 10 = 160 along.
        if (alongOtherAxis) {
            totalMinimum = std::max(minimum + combinedPadding, totalMinimum);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMinimum += minimum + settings.spacing;
            totalPreferred += preferred + settings.spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after each child, one more than there are gaps. An empty group added
    // none, so nothing is taken off.
    if (!alongOtherAxis && !rectChildren().empty()) {
        totalMinimum -= settings.spacing;
        totalPreferred -= settings.spacing;
    }
    // Keeps the preferred total from falling below the minimum, which the interpolation in
    // SetChildrenAlongAxis relies on.
    totalPreferred = std::max(totalMinimum, totalPreferred);
    SetLayoutInputForAxis(totalMinimum, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Rect own = rectTransform().rect();
    const float size = axis == 0 ? own.width : own.height;
    const bool controlSize = axis == 0 ? settings.childControlWidth : settings.childControlHeight;
    const bool forceExpand = axis == 0 ? settings.childForceExpandWidth : settings.childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const auto combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    const bool alongOtherAxis = isVertical != (axis == 1);
    if (alongOtherAxis) {
        const float inner = size - combinedPadding;
        for (RectTransform* child : rectChildren()) {
            float minimum = 0, preferred = 0, flexible = 0;
            GetChildSizes(*child, axis, controlSize, forceExpand, minimum, preferred, flexible);
            // A child fills the inner space if it is flexible, else it stops at its preferred
            // size. With 180 inside, a minimum of 50 and a preferred size of 120, it gets 120, or
            // 180 when flexible.
            const float required = std::clamp(inner, minimum, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float current = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
                // The child keeps its own size and is aligned inside its slot: a 100 wide child in
                // a 200 slot with alignment 0.5 moves by 50.
                SetChildAlongAxis(*child, axis, start + (required - current) * alignment);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float flexibleMultiplier = 0;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0) {
            // Nobody takes the surplus, so the children are aligned as one block. The total
            // includes padding, which is removed here because GetStartOffset is given the content
            // size alone.
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        } else if (GetTotalFlexibleSize(axis) > 0) {
            // Surplus per unit of flexible size: 90 left over and a total of 3 give 30, so a child
            // with flexible 2 grows by 60.
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero. Otherwise this is how far the group lies between its
    // minimum and preferred size: 200 between 100 and 300 gives 0.5, so a child of 40 to 120 gets
    // 80. Below the minimum it stays 0, and the children overflow rather than shrink further.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp =
            Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    }
    for (RectTransform* child : rectChildren()) {
        float minimum = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, controlSize, forceExpand, minimum, preferred, flexible);
        const float childSize = Mathf::Lerp(minimum, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float current = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
            SetChildAlongAxis(*child, axis, pos + (childSize - current) * alignment);
        }
        // Advances by the slot, not by the child's own size, so an uncontrolled child does not
        // shift those after it.
        pos += childSize + settings.spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& minimum, float& preferred,
                                                    float& flexible) const {
    // An uncontrolled child counts with its present size as both minimum and preferred, so it is
    // never asked to shrink.
    if (!controlSize) {
        minimum = axis == 0 ? child.sizeDelta().x : child.sizeDelta().y;
        preferred = minimum;
        flexible = 0;
    } else {
        minimum = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) {
        // Gives children without a flexible size an equal share of the surplus, while a larger
        // value such as 3 keeps its greater share.
        flexible = std::max(flexible, 1.0f);
    }
}

void HorizontalOrVerticalLayoutGroup::CopyLayoutSettingsTo(HorizontalOrVerticalLayoutGroup& copy) const {
    CopyGroupSettingsTo(copy);
    copy.settings = settings;
}

// The base call comes first, before CalcAlongAxis reads the child list. The flag false marks a
// row, so widths add up.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

Component* HorizontalLayoutGroup::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<HorizontalLayoutGroup>();
    CopyLayoutSettingsTo(*copy);
    return copy;
}

// The flag true marks a column, so on axis 0 the widest child sets the width.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

Component* VerticalLayoutGroup::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<VerticalLayoutGroup>();
    CopyLayoutSettingsTo(*copy);
    return copy;
}

} // namespace Engine
