#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/detail/ChildList.h"

namespace Engine {

class GameObject;
class Transform;

namespace detail {
struct SceneInternals;
}

// A loaded scene: it owns its game objects and keeps its root objects in order. Made and unloaded
// through SceneRegistry; once unloaded every Ref<Scene> to it reads null.
class Scene : public Object {
public:
    ~Scene() override;

    // -1 for scenes not made from a registered builder (and the persistent scene).
    [[nodiscard]] int buildIndex() const { return index; }
    [[nodiscard]] bool isLoaded() const { return IsAlive(); }
    [[nodiscard]] std::size_t rootCount() const { return roots.size(); }
    // Root objects in sibling order. The pointers are valid until an object is destroyed.
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;
    // Every object the scene owns (roots and descendants).
    [[nodiscard]] std::size_t objectCount() const { return objects.size(); }

private:
    friend class SceneRegistry;
    friend class Transform;
    friend struct detail::SceneInternals;

    Scene(std::string name, int buildIndex);

    std::vector<std::unique_ptr<GameObject>> objects;
    detail::ChildList roots;
    int index;
};

} // namespace Engine
