/*
 * Keeps the loaded scenes, the active one among them and a separate persistent scene, all stored
 * in State(). The loaded list owns its scenes, and the active pointer merely refers to one of
 * them, so creating and unloading keep the two in step. Moving a root between scenes updates the
 * root lists and the ownership of its whole subtree.
 */
#include "engine/scene/SceneRegistry.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/detail/SceneInternals.h"
#include "engine/scene/detail/SceneState.h"

namespace Engine {

using detail::SceneInternals;
using detail::State;

namespace {

bool IsLoadedScene(const Scene& scene) {
    const auto& loaded = State().loaded;
    return std::any_of(loaded.begin(), loaded.end(), [&](const auto& s) { return s.get() == &scene; });
}

} // namespace

Scene& SceneRegistry::CreateScene(std::string name, int buildIndex) {
    auto& state = State();
    state.loaded.push_back(SceneInternals::NewScene(std::move(name), buildIndex));
    Scene& scene = *state.loaded.back();
    // The first scene becomes active by itself; later ones need SetActiveScene.
    if (state.active == nullptr) {
        state.active = &scene;
    }
    return scene;
}

Scene& SceneRegistry::ActiveScene() {
    auto& state = State();
    if (state.active == nullptr) {
        if (state.loaded.empty()) {
            // CreateScene also makes it active, as no scene is active at this point.
            return CreateScene("Untitled");
        }
        state.active = state.loaded.front().get();
    }
    return *state.active;
}

void SceneRegistry::SetActiveScene(Scene& scene) {
    if (!IsLoadedScene(scene)) {
        throw ArgumentException("SetActiveScene: '" + scene.name() +
                                "' is not a loaded scene (the persistent scene cannot be active)");
    }
    State().active = &scene;
}

std::vector<Scene*> SceneRegistry::LoadedScenes() {
    std::vector<Scene*> result;
    for (const auto& scene : State().loaded) {
        result.push_back(scene.get());
    }
    return result;
}

Scene& SceneRegistry::DontDestroyOnLoadScene() {
    auto& persistent = State().persistent;
    if (!persistent) {
        // Kept outside the loaded list, so UnloadScene and SetActiveScene reject it.
        persistent = SceneInternals::NewScene("DontDestroyOnLoad", -1);
    }
    return *persistent;
}

void SceneRegistry::UnloadScene(Scene& scene) {
    if (!IsLoadedScene(scene)) {
        throw ArgumentException("UnloadScene: '" + scene.name() + "' is not a loaded scene");
    }
    SceneInternals::DestroyAllObjects(scene);
    auto& state = State();
    // Searched only after the objects are gone, because an iterator taken earlier would not
    // survive a change to the loaded list made while they are destroyed.
    auto it = std::find_if(state.loaded.begin(), state.loaded.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == state.loaded.end()) {
        return;
    }
    // Keeps the scene alive until the active pointer has moved off it. With A, B and C loaded and
    // A active, unloading A makes B active, while unloading C leaves A active.
    std::unique_ptr<Scene> owned = std::move(*it);
    state.loaded.erase(it);
    if (state.active == owned.get()) {
        state.active = state.loaded.empty() ? nullptr : state.loaded.front().get();
    }
}

void SceneRegistry::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    if (object.transform().parent() != nullptr) {
        throw ArgumentException("MoveGameObjectToScene: '" + object.name() + "' is not a root object");
    }
    if (object.scene() == &scene) {
        return;
    }
    // The order matters: the object has to leave the old scene's roots while it still belongs to
    // that scene, and can join the new roots only once its subtree has moved.
    SceneInternals::RemoveFromSiblings(object.transform());
    SceneInternals::MoveSubtreeToScene(object, scene);
    SceneInternals::AddRoot(object.transform());
}

void DontDestroyOnLoad(Object* target) {
    GameObject* object = dynamic_cast<GameObject*>(target);
    // A component stands for its game object. A null target or another kind of object leaves
    // object null and ends in the warning below.
    if (auto* component = dynamic_cast<Component*>(target)) {
        object = &component->gameObject();
    }
    if (!IsAlive(object)) {
        Debug::LogWarning("DontDestroyOnLoad needs a live game object or component");
        return;
    }
    // Checked here so that a child gives a warning; MoveGameObjectToScene would throw for it.
    if (object->transform().parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + object->name() + "' has a parent",
                          object);
        return;
    }
    SceneRegistry::MoveGameObjectToScene(*object, SceneRegistry::DontDestroyOnLoadScene());
}

} // namespace Engine
