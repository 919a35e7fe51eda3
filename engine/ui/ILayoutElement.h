#pragma once

namespace Engine {

// What a component tells the layout about the size it wants. A value below 0 means "no opinion" (another
// element on the same object, or the default, decides). Horizontal input is asked for before vertical,
// children before their parents; the element may compute and cache its sizes in the Calculate calls.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    [[nodiscard]] virtual float minWidth() const { return -1; }
    [[nodiscard]] virtual float preferredWidth() const { return -1; }
    [[nodiscard]] virtual float flexibleWidth() const { return -1; }
    [[nodiscard]] virtual float minHeight() const { return -1; }
    [[nodiscard]] virtual float preferredHeight() const { return -1; }
    [[nodiscard]] virtual float flexibleHeight() const { return -1; }
    // Among the elements of one object, the highest priority with an opinion wins.
    [[nodiscard]] virtual int layoutPriority() const { return 0; }
};

// Something that sets the rectangles of its children (a layout group) or its own (a size fitter).
// Horizontal first, parents before children.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A layout controller that sizes its own rectangle (a size fitter); it runs before the groups on the
// same object.
class ILayoutSelfController : public ILayoutController {};

// A layout controller that drives its children: a change below it rebuilds from it (or from the
// outermost group above it).
class ILayoutGroup : public ILayoutController {};

} // namespace Engine
