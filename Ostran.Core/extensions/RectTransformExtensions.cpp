/*
 * Translates layout terms into the anchors, offsets and size delta of a rectangle. Each
 * single-edge or single-side setter reads the current pair and writes it back with one component
 * replaced, so the other axis is kept. Right and top are negated on the way in, so a positive
 * value moves either edge inwards.
 */
#include "Ostran.Core/extensions/RectTransformExtensions.h"

namespace Ostran::Core {

using Engine::Vector2;

void RectTransformExtensions::StretchToParent(Engine::RectTransform& rect, Engine::Transform* parent) {
    Engine::Transform& transform = rect.transform();
    // Keeping the world position changes the local pose, so the resets must follow the parenting.
    transform.SetParent(parent, true);
    transform.SetLocalPosition(Engine::Vector3::zero);
    transform.SetLocalEulerAngles(Engine::Vector3::zero);
    transform.SetLocalScale(Engine::Vector3::one);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

void RectTransformExtensions::SetInset(Engine::RectTransform& rect, float inset) {
    rect.SetOffsetMin({inset, inset});
    rect.SetOffsetMax({-inset, -inset});
}

void RectTransformExtensions::SetLeft(Engine::RectTransform& rect, float x) {
    rect.SetOffsetMin({x, rect.offsetMin().y});
}

void RectTransformExtensions::SetRight(Engine::RectTransform& rect, float x) {
    rect.SetOffsetMax({-x, rect.offsetMax().y});
}

void RectTransformExtensions::SetTop(Engine::RectTransform& rect, float y) {
    rect.SetOffsetMax({rect.offsetMax().x, -y});
}

void RectTransformExtensions::SetBottom(Engine::RectTransform& rect, float y) {
    rect.SetOffsetMin({rect.offsetMin().x, y});
}

// The size delta is measured against the anchor span: with anchors at 0 and 1 in a parent 200
// wide, -20 gives a width of 180.
void RectTransformExtensions::SetWidth(Engine::RectTransform& rect, float width) {
    rect.SetSizeDelta({width, rect.sizeDelta().y});
}

void RectTransformExtensions::SetHeight(Engine::RectTransform& rect, float height) {
    rect.SetSizeDelta({rect.sizeDelta().x, height});
}

void RectTransformExtensions::SetSize(Engine::RectTransform& rect, float width, float height) {
    rect.SetSizeDelta({width, height});
}

} // namespace Ostran::Core
