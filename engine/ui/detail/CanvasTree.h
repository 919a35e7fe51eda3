#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class RectMask2D;
class RectTransform;
class Transform;

namespace detail {

// One object below a canvas, in pre-order, with the UI components found on it.
struct CanvasNode {
    const Transform* transform = nullptr;
    const GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    RectMask2D* mask = nullptr;
    int parent = -1;
    std::size_t end = 0; // one past the last node of this subtree
    std::size_t childCount = 0;
    std::size_t componentCount = 0;
    std::size_t firstId = 0;
    std::size_t firstGroup = 0;
    std::size_t groupCount = 0;
    std::size_t firstGraphic = 0;
    std::size_t graphicCount = 0;
};

// The hierarchy below a canvas, flattened and kept between frames. Sync checks it against the scene
// without any type lookups (same transforms, child counts and component instance ids) and rebuilds it
// only when something changed, so an unchanged frame reads the UI components straight from here. The
// component pointers are valid from Sync until the scene next changes.
class CanvasTree {
public:
    void Sync(const Transform& root);
    // Writes the positions of the RectTransforms (the root's in `rootParent`), parents first, and keeps
    // every node's rectangle (empty for nodes without a RectTransform).
    void RefreshRects(const Rect& rootParent);

    [[nodiscard]] const std::vector<CanvasNode>& nodes() const { return nodeList; }
    [[nodiscard]] std::span<CanvasGroup* const> GroupsOf(const CanvasNode& node) const {
        return {groupList.data() + node.firstGroup, node.groupCount};
    }
    [[nodiscard]] std::span<Graphic* const> GraphicsOf(const CanvasNode& node) const {
        return {graphicList.data() + node.firstGraphic, node.graphicCount};
    }
    [[nodiscard]] const Rect& RectOf(std::size_t index) const { return rectList[index]; }
    [[nodiscard]] uint64_t rebuilds() const { return rebuildCount; }

private:
    [[nodiscard]] bool Matches(const Transform& node, std::size_t& at) const;
    void Build(const Transform& node, int parent);

    std::vector<CanvasNode> nodeList;
    std::vector<int> ids;
    std::vector<CanvasGroup*> groupList;
    std::vector<Graphic*> graphicList;
    std::vector<Rect> rectList;
    uint64_t rebuildCount = 0;
};

} // namespace detail
} // namespace Engine
