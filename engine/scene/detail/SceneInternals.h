#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/detail/BehaviourList.h"

namespace Engine {
class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;
class Transform;
enum class BehaviourEvent;
} // namespace Engine

namespace Engine::detail {

// Engine-side bookkeeping shared by the scene types: activation, destruction and scene ownership.
// Not for game code.
struct SceneInternals {
    static std::unique_ptr<Scene> NewScene(std::string name, int buildIndex);
    // The hidden scene holding prefab templates; in no scene list.
    static Scene& TemplateScene();
    static GameObject& NewGameObject(std::string name, Scene& scene, bool staged);
    // A new object placed straight under `parent` with the identity local pose, as SetParent(parent, false)
    // on a new root would leave it, without the detour through the scene's roots.
    static GameObject& NewChildGameObject(std::string name, Transform& parent);
    static void ReserveChildren(Transform& transform, std::size_t count);
    // The component as a behaviour, or null: a flag test where a dynamic_cast would walk the type's bases.
    static Behaviour* AsBehaviour(Component& component) {
        return component.flags.behaviour ? static_cast<Behaviour*>(&component) : nullptr;
    }
    static const Behaviour* AsBehaviour(const Component& component) {
        return component.flags.behaviour ? static_cast<const Behaviour*>(&component) : nullptr;
    }
    // The component is its game object's transform.
    static bool IsTransform(const Component& component);
    static bool HasBehaviours(const GameObject& object);
    // The object's behaviours in component order, in place of what `out` held.
    static void BehavioursOf(const GameObject& object, std::vector<Ref<Behaviour>>& out);

    // Recomputes activeInHierarchy below `root` and delivers Awake/OnEnable/OnDisable for each change.
    static void RefreshActivation(GameObject& root);
    static void ActivateBehaviour(Behaviour& behaviour);
    static void DeactivateBehaviour(Behaviour& behaviour);
    static void EndStaging(GameObject& root);

    static void DestroyGameObjectNow(GameObject& object);
    static void DestroyComponentNow(Component& component);
    // OnDestroy (if Awake ran) and the Destroyed notice, once.
    static void SendOnDestroy(Behaviour& behaviour);
    static void QueueDestroy(Object& object);
    // Destroys every root of the scene at once, including roots made by the dying objects' callbacks.
    static void DestroyAllObjects(Scene& scene);
    // Frees a hierarchy whose callbacks are done: detaches it, makes every Ref to it null, deletes it.
    static void FreeHierarchy(GameObject& object);
    // The same, given the hierarchy's Subtree as it stands.
    static void FreeHierarchy(GameObject& object, const std::vector<GameObject*>& members);
    static std::unique_ptr<GameObject> ReleaseFromScene(GameObject& object);

    // Pre-order: `root` first. The second form fills `out` in place of what it held.
    static std::vector<GameObject*> Subtree(const GameObject& root);
    static void Subtree(const GameObject& root, std::vector<GameObject*>& out);
    static void MoveSubtreeToScene(GameObject& root, Scene& scene);
    static void AddRoot(Transform& transform);
    static void RemoveFromSiblings(Transform& transform);

    static void Notify(Behaviour& behaviour, BehaviourEvent event);
    static void RunStartCallbacks();
    static void RegisterFrameLists(Behaviour& behaviour);
    static void UnregisterAll(Behaviour& behaviour);
};

} // namespace Engine::detail
