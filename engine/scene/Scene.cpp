/*
 * Constructs scenes and lists their root objects by following the root transforms in order.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

Scene::Scene(std::string name, int buildIndex) : Object(std::move(name)), index(buildIndex) {}

// Defined here because destroying the owned objects needs the complete GameObject type, which
// Scene.h only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> result;
    result.reserve(roots.size());
    for (Transform* root : roots) {
        result.push_back(&root->gameObject());
    }
    return result;
}

} // namespace Engine
