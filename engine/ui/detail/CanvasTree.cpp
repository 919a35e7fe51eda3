/*
 * Flattens the object hierarchy below a root transform into a pre-order array and computes each
 * node's rectangle from it. Sync compares that array with the scene and rebuilds it on a mismatch;
 * RefreshRects reads the array without checking it, so it needs a Sync since the last scene
 * change. Nodes hold offsets and counts into shared id, group and graphic vectors, which are
 * therefore cleared and refilled together with the array.
 */
#include "engine/ui/detail/CanvasTree.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace Engine::detail {

void CanvasTree::Sync(const Transform& root) {
    std::size_t at = 0;
    if (!nodeList.empty() && Matches(root, at) && at == nodeList.size()) {
        return;
    }
    nodeList.clear();
    ids.clear();
    groupList.clear();
    graphicList.clear();
    Build(root, -1);
    // Only sized here; the values are not up to date until RefreshRects runs.
    rectList.resize(nodeList.size());
    ++rebuildCount;
}

bool CanvasTree::Matches(const Transform& node, std::size_t& at) const {
    if (at >= nodeList.size()) {
        return false;
    }
    const CanvasNode& cached = nodeList[at];
    const GameObject& object = node.gameObject();
    // Equal component counts are needed before the id loop, which indexes the cached ids and the
    // live components with the same i.
    if (cached.transform != &node || cached.childCount != node.childCount() ||
        cached.componentCount != object.componentCount()) {
        return false;
    }
    for (std::size_t i = 0; i < cached.componentCount; ++i) {
        if (ids[cached.firstId + i] != object.GetComponentAtIndex(i).GetInstanceID()) {
            return false;
        }
    }
    // Advances in the order Build appends, so after a child's subtree `at` stands on its next
    // sibling.
    ++at;
    for (std::size_t i = 0; i < cached.childCount; ++i) {
        if (!Matches(node.GetChild(i), at)) {
            return false;
        }
    }
    return true;
}

void CanvasTree::Build(const Transform& node, int parent) {
    const std::size_t index = nodeList.size();
    const GameObject& object = node.gameObject();
    CanvasNode entry;
    entry.transform = &node;
    entry.object = &object;
    entry.parent = parent;
    entry.childCount = node.childCount();
    entry.componentCount = object.componentCount();
    entry.firstId = ids.size();
    entry.firstGroup = groupList.size();
    entry.firstGraphic = graphicList.size();
    for (std::size_t i = 0; i < entry.componentCount; ++i) {
        Component& component = object.GetComponentAtIndex(i);
        ids.push_back(component.GetInstanceID());
        if (auto* rect = dynamic_cast<RectTransform*>(&component)) {
            entry.rect = entry.rect != nullptr ? entry.rect : rect;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(&component)) {
            groupList.push_back(group);
        } else if (auto* graphic = dynamic_cast<Graphic*>(&component)) {
            graphicList.push_back(graphic);
        } else if (auto* canvas = dynamic_cast<Canvas*>(&component)) {
            entry.canvas = canvas;
        } else if (auto* mask = dynamic_cast<RectMask2D*>(&component)) {
            entry.mask = mask;
        }
    }
    entry.groupCount = groupList.size() - entry.firstGroup;
    entry.graphicCount = graphicList.size() - entry.firstGraphic;
    nodeList.push_back(entry);
    for (std::size_t i = 0; i < entry.childCount; ++i) {
        Build(node.GetChild(i), static_cast<int>(index));
    }
    // Set by index, because the recursion may have reallocated nodeList. For a root with children
    // A (holding A1) and B, the ends are 4, 3, 3 and 4.
    nodeList[index].end = nodeList.size();
}

void CanvasTree::RefreshRects(const Rect& rootParent) {
    // Pre-order puts a parent before its children, so its rectangle is already fresh. A parent
    // without a RectTransform passes down an empty rectangle, not its own parent's.
    for (std::size_t i = 0; i < nodeList.size(); ++i) {
        const CanvasNode& node = nodeList[i];
        const CanvasNode* parent = node.parent >= 0 ? &nodeList[static_cast<std::size_t>(node.parent)] : nullptr;
        const Rect& parentRect =
            parent == nullptr ? rootParent
                              : (parent->rect != nullptr ? rectList[static_cast<std::size_t>(node.parent)] : Rect{});
        rectList[i] = node.rect != nullptr ? node.rect->PlaceIn(parentRect) : Rect{};
    }
}

} // namespace Engine::detail
