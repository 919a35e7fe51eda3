#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {

// Position, rotation and scale of a game object, and its place in the hierarchy: a parent and ordered
// children (the sibling index). Roots are ordered among their scene's roots the same way.
class Transform : public Component {
public:
    Transform();

    [[nodiscard]] Transform* parent() const { return parentTransform; }
    // Moves under `parent` (null: becomes a root of its scene, appended last), as the last child. With
    // worldPositionStays the world pose is kept (as far as scale allows), otherwise the local values
    // are. A parent in another scene moves the object to that scene. Throws ArgumentException when the
    // parent is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    [[nodiscard]] std::size_t childCount() const { return children.size(); }
    // Throws ArgumentOutOfRangeException for an index outside [0, childCount).
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    // Clamped to the valid range, like the platform.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // A descendant by name or by a path of names ("Body/Arm"); direct children for a plain name.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    // True when this is `ancestor` or lies below it.
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    [[nodiscard]] Transform& root() const;

private:
    friend struct detail::SceneInternals;

    [[nodiscard]] std::vector<Transform*>& Siblings() const;

    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
};

} // namespace Engine
