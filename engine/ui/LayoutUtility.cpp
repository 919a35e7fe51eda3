/*
 * Answers what size an object asks for along an axis by scanning its components for active layout
 * elements. The three public queries differ in the property they read and share one scan, which
 * settles competing answers by priority; the preferred size is additionally raised to the minimum.
 */
#include "engine/ui/LayoutUtility.h"

#include <climits>

#include "engine/scene/GameObject.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// One pass that keeps the best priority so far and its value. For priority 0 with 50, then
// priority 1 with -1, 30 and 40: 50 is taken, -1 is skipped, 30 replaces 50 despite being smaller,
// and 40 wins the tie. With no usable value the fallback is returned.
template <class Property>
float LayoutProperty(const RectTransform& rect, Property property, float fallback) {
    const GameObject& object = rect.gameObject();
    float result = fallback;
    int best = INT_MIN;
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = object.GetComponentAtIndex(i);
        const auto* element = dynamic_cast<const ILayoutElement*>(&component);
        if (element == nullptr || !ExecuteEvents::ShouldSendTo(component)) {
            continue;
        }
        const int priority = element->layoutPriority();
        if (priority < best) {
            continue;
        }
        const float value = property(*element);
        // A negative value means the element has no opinion. It is dropped before `best` is
        // raised, so it cannot hide a lower priority that does have a value.
        if (value < 0) {
            continue;
        }
        if (priority > best) {
            result = value;
            best = priority;
        } else if (value > result) {
            result = value;
        }
    }
    return result;
}

} // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = axis == 0 ? LayoutProperty(
                                            rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                      : LayoutProperty(
                                            rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // The two sizes may come from different components, so a preferred 20 beside a minimum 50 is
    // possible and gives 50.
    const float minimum = GetMinSize(rect, axis);
    return preferred > minimum ? preferred : minimum;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

} // namespace Engine
