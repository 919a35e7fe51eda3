#pragma once

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Ostran::Core {

// Edges and sizes of a UI rectangle in the terms of a layout: left and bottom are the lower-left offset,
// right and top the negated upper-right offset.
class RectTransformExtensions {
public:
    // Parents the rectangle (keeping its world position), then resets its local pose and makes it fill the
    // parent exactly.
    static void StretchToParent(Engine::RectTransform& rect, Engine::Transform* parent);
    static void SetInset(Engine::RectTransform& rect, float inset);
    static void SetLeft(Engine::RectTransform& rect, float x);
    static void SetRight(Engine::RectTransform& rect, float x);
    static void SetTop(Engine::RectTransform& rect, float y);
    static void SetBottom(Engine::RectTransform& rect, float y);
    [[nodiscard]] static float GetLeft(const Engine::RectTransform& rect) { return rect.offsetMin().x; }
    [[nodiscard]] static float GetRight(const Engine::RectTransform& rect) { return -rect.offsetMax().x; }
    [[nodiscard]] static float GetTop(const Engine::RectTransform& rect) { return -rect.offsetMax().y; }
    [[nodiscard]] static float GetBottom(const Engine::RectTransform& rect) { return rect.offsetMin().y; }
    static void SetWidth(Engine::RectTransform& rect, float width);
    static void SetHeight(Engine::RectTransform& rect, float height);
    static void SetSize(Engine::RectTransform& rect, float width, float height);
};

} // namespace Ostran::Core
