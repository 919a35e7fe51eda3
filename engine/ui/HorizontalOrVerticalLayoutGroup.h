#pragma once

#include "engine/ui/LayoutGroup.h"

namespace Engine {

// Children in a row (horizontal) or a column (vertical, from the top), `spacing` apart. Along the
// layout axis, a controlled child gets its preferred size (between minimum and preferred when space is
// short), and the surplus goes to flexible children (all of them with force expand); without any
// flexible child the row is aligned by childAlignment. Across, a controlled child fills the inner size
// if flexible, else takes its preferred size. Uncontrolled children keep their size and are only placed.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    struct Settings {
        float spacing = 0;
        bool childForceExpandWidth = true;
        bool childForceExpandHeight = true;
        bool childControlWidth = true;
        bool childControlHeight = true;
    };

    [[nodiscard]] float spacing() const { return settings.spacing; }
    void SetSpacing(float value);
    [[nodiscard]] bool childForceExpandWidth() const { return settings.childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value);
    [[nodiscard]] bool childForceExpandHeight() const { return settings.childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value);
    [[nodiscard]] bool childControlWidth() const { return settings.childControlWidth; }
    void SetChildControlWidth(bool value);
    [[nodiscard]] bool childControlHeight() const { return settings.childControlHeight; }
    void SetChildControlHeight(bool value);

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void CopyLayoutSettingsTo(HorizontalOrVerticalLayoutGroup& copy) const;

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& minimum,
                       float& preferred, float& flexible) const;
    void Change(bool& field, bool value);

    Settings settings;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
    Component* CloneInto(GameObject& target, CloneMap& map) const override;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
    Component* CloneInto(GameObject& target, CloneMap& map) const override;
};

} // namespace Engine
