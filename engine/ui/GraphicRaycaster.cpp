/*
 * Collects the graphics under a pointer by walking the object tree below a canvas. Raycast starts
 * the walk at its own object, and Visit goes down depth first, parents before children, carrying
 * the blocking state by value and the drawing depth by reference. Hits are appended to the
 * caller's list, and just the newly added part is then sorted with the greatest depth first. Each
 * raycaster enters itself in a shared list on construction and leaves it on destruction, and all()
 * exposes that list.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/StableSort.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so a raycaster constructed during static
// initialisation finds the list ready.
std::vector<GraphicRaycaster*>& Registry() {
    // Never destroyed: raycasters still alive at exit unregister after static destruction.
    static auto& registry = *new std::vector<GraphicRaycaster*>();
    return registry;
}

} // namespace

GraphicRaycaster::GraphicRaycaster() {
    Registry().push_back(this);
}

GraphicRaycaster::~GraphicRaycaster() {
    std::erase(Registry(), this);
}

// This is the live list by reference: creating or destroying a raycaster while iterating over it
// invalidates the iterators.
const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() {
    return Registry();
}

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Canvas* own = canvas();
    if (own == nullptr || !own->isActiveAndEnabled()) {
        return;
    }
    // Hits already in the list, such as those of another raycaster, stay in front and keep their
    // order.
    const std::size_t first = results.size();
    int depth = 0;
    Visit(transform(), true, eventData.position, depth, own->effectiveSortingOrder(), results);
    // Topmost first: the deeper in drawing order, the nearer the viewer.
    detail::StableSortInPlace(results.begin() + static_cast<std::ptrdiff_t>(first), results.end(),
                              [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

// `blocks` is a copy, so a group affects its own object and subtree but not its siblings. `depth`
// is shared by the whole walk, so it keeps rising from one subtree to the next.
void GraphicRaycaster::Visit(const Transform& node, bool blocks, Vector2 point, int& depth, int sortingOrder,
                             std::vector<RaycastResult>& results) {
    const GameObject& object = node.gameObject();
    if (!object.activeSelf()) {
        return;
    }
    // The starting object has this raycaster and its canvas on it, so without this test the walk
    // would end at once.
    if (&node != &transform()) {
        const auto* nested = object.GetComponent<GraphicRaycaster>();
        const auto* nestedCanvas = object.GetComponent<Canvas>();
        if (nested != nullptr && nestedCanvas != nullptr && nestedCanvas->enabled()) {
            return; // that canvas answers for itself
        }
    }
    // Groups and masks are handled in a pass of their own, so they apply to the object's graphics
    // whatever the component order.
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        const Component& component = object.GetComponentAtIndex(i);
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
            // With a parent that does not block, a group that blocks still yields false, unless it
            // ignores parent groups, which yields true.
            blocks = group->ignoreParentGroups() ? group->blocksRaycasts() : blocks && group->blocksRaycasts();
        } else if (const auto* mask = dynamic_cast<const RectMask2D*>(&component);
                   mask != nullptr && mask->enabled() && !mask->canvasRect().Contains(point)) {
            return; // clipped away: the pointer cannot reach this subtree here
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto* graphic = dynamic_cast<Graphic*>(&object.GetComponentAtIndex(i));
        if (graphic == nullptr || !graphic->enabled()) {
            continue;
        }
        // Counted before the tests below, so depth is the place in drawing order: if the second of
        // three graphics is not a target, the others still get 1 and 3.
        ++depth;
        if (!blocks || !graphic->raycastTarget()) {
            continue;
        }
        const RectTransform& rect = graphic->rectTransform();
        if (!RectTransformUtility::RectangleContainsScreenPoint(rect, point)) {
            continue;
        }
        // A dot product of 0 means the graphic is seen edge-on, and it is skipped like one facing
        // away.
        if (settings.ignoreReversedGraphics && Vector3::Dot(graphic->transform().forward(), Vector3::forward) <= 0) {
            continue;
        }
        // The graphic's own test comes last, after the rectangle is known to hold the point.
        if (!graphic->Raycast(point, nullptr)) {
            continue;
        }
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(&graphic->gameObject());
        hit.module = Ref<GraphicRaycaster>(this);
        hit.sortingOrder = sortingOrder;
        hit.depth = depth;
        hit.screenPosition = point;
        hit.worldPosition = {point.x, point.y, graphic->transform().position().z};
        results.push_back(hit);
    }
    const std::size_t children = node.childCount();
    for (std::size_t i = 0; i < children; ++i) {
        Visit(node.GetChild(i), blocks, point, depth, sortingOrder, results);
    }
}

Component* GraphicRaycaster::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<GraphicRaycaster>();
    copy->settings = settings;
    return copy;
}

} // namespace Engine
