#include "engine/scene/detail/SceneInternals.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <typeindex>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/core/detail/ScratchVector.h"
#include "engine/scene/ExecutionOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/detail/SceneState.h"

namespace Engine::detail {

namespace {

// Calls one behaviour callback; an exception is logged against the behaviour and goes no further.
template <class F>
void Invoke(Behaviour& behaviour, F&& call) noexcept {
    GuardedCall(std::forward<F>(call), &behaviour, "A behaviour callback");
}

int OrderOf(const Behaviour& behaviour) {
    return ExecutionOrder::Get(std::type_index(typeid(behaviour)));
}

// `guard` is taken only for objects with behaviours: the others run no callbacks, so only the flag is set,
// and that happens before any callback can destroy them.
struct ActivationChange {
    GameObject* object;
    Ref<GameObject> guard;
    bool active;
};

// Pre-order, iterative so that a deep chain cannot exhaust the stack. A subtree whose root keeps its
// flag is skipped: descendants depend only on their parent's flag and their own.
void CollectChanges(GameObject& root, bool parentActive, bool (*state)(const GameObject&, bool),
                    std::vector<ActivationChange>& changes) {
    // Kept between calls, as in SceneInternals::Subtree: the walk runs no callbacks, so it never nests.
    thread_local std::vector<std::pair<GameObject*, bool>> stack;
    stack.clear();
    stack.emplace_back(&root, parentActive);
    while (!stack.empty()) {
        auto [object, aboveActive] = stack.back();
        stack.pop_back();
        const bool active = state(*object, aboveActive);
        if (active == object->activeInHierarchy()) {
            continue;
        }
        changes.push_back(
            {object, SceneInternals::HasBehaviours(*object) ? Ref<GameObject>(object) : Ref<GameObject>(), active});
        const Transform& transform = object->transform();
        for (std::size_t i = transform.childCount(); i-- > 0;) {
            stack.emplace_back(&transform.GetChild(i).gameObject(), active);
        }
    }
}

// Calls `call` on each behaviour of each object still alive, as the object's behaviours stood when its
// turn came.
template <class F>
void ForEachBehaviourOf(const std::vector<Ref<GameObject>>& objects, F call) {
    ScratchVector<Ref<Behaviour>> behaviours;
    for (const Ref<GameObject>& object : objects) {
        if (!object) {
            continue;
        }
        SceneInternals::BehavioursOf(*object, *behaviours);
        for (const Ref<Behaviour>& ref : *behaviours) {
            if (Behaviour* behaviour = ref.get()) {
                call(*behaviour);
            }
        }
    }
}

} // namespace

SceneState& State() {
    static SceneState state;
    return state;
}

std::unique_ptr<Scene> SceneInternals::NewScene(std::string name, int buildIndex) {
    return std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex));
}

Scene& SceneInternals::TemplateScene() {
    auto& templates = State().templates;
    if (!templates) {
        templates = NewScene("PrefabTemplates", -1);
    }
    return *templates;
}

GameObject& SceneInternals::NewGameObject(std::string name, Scene& scene, bool staged) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject& object = *owned;
    object.staged = staged;
    object.activeInHierarchyFlag = !staged;
    object.sceneSlot = static_cast<std::uint32_t>(scene.objects.size());
    scene.objects.push_back(std::move(owned));
    scene.roots.PushBack(&object.transform());
    return object;
}

GameObject& SceneInternals::NewChildGameObject(std::string name, Transform& parent) {
    GameObject& parentObject = parent.gameObject();
    Scene& scene = *parentObject.owningScene;
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject& object = *owned;
    object.activeInHierarchyFlag = parentObject.activeInHierarchyFlag;
    object.sceneSlot = static_cast<std::uint32_t>(scene.objects.size());
    scene.objects.push_back(std::move(owned));
    Transform& transform = object.transform();
    transform.parentTransform = &parent;
    parent.children.PushBack(&transform);
    transform.MarkDirty();
    return object;
}

void SceneInternals::ReserveChildren(Transform& transform, std::size_t count) {
    transform.children.Reserve(count);
}

bool SceneInternals::IsTransform(const Component& component) {
    return &component == static_cast<const Component*>(component.owner->transformComponent);
}

bool SceneInternals::HasBehaviours(const GameObject& object) {
    return object.behaviourCount != 0;
}

void SceneInternals::BehavioursOf(const GameObject& object, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    const std::size_t wanted = object.behaviourCount;
    for (std::size_t i = 1; i < object.componentCount() && out.size() < wanted; ++i) {
        if (auto* behaviour = AsBehaviour(object.GetComponentAtIndex(i))) {
            out.emplace_back(behaviour);
        }
    }
}

std::vector<GameObject*> SceneInternals::Subtree(const GameObject& root) {
    std::vector<GameObject*> result;
    result.reserve(1 + root.transform().children.size());
    Subtree(root, result);
    return result;
}

void SceneInternals::Subtree(const GameObject& root, std::vector<GameObject*>& result) {
    result.clear();
    // Kept between calls (the walk runs no callbacks, so it never nests): most walks are of small
    // hierarchies, for which growing a fresh stack would cost more than the walk.
    thread_local std::vector<const Transform*> stack;
    stack.clear();
    stack.push_back(&root.transform());
    while (!stack.empty()) {
        const Transform* at = stack.back();
        stack.pop_back();
        result.push_back(&at->gameObject());
        for (std::size_t i = at->children.size(); i-- > 0;) {
            stack.push_back(at->children[i]);
        }
    }
}

void SceneInternals::RefreshActivation(GameObject& root) {
    const auto state = [](const GameObject& object, bool parentActive) {
        return object.activeSelfFlag && !object.staged && parentActive;
    };
    const Transform* parent = root.transform().parent();
    const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchyFlag;
    if (state(root, parentActive) == root.activeInHierarchyFlag) {
        return; // nothing below can change either: the common case of parenting a new object
    }
    // Callbacks may start another refresh, so these are borrowed rather than kept.
    ScratchVector<ActivationChange> changes;
    CollectChanges(root, parentActive, state, *changes);
    for (const ActivationChange& change : *changes) {
        change.object->activeInHierarchyFlag = change.active;
    }
    ScratchVector<Ref<Behaviour>> behaviours;
    for (const ActivationChange& change : *changes) {
        GameObject* object = change.guard.get();
        if (object == nullptr || object->activeInHierarchyFlag != change.active) {
            continue;
        }
        BehavioursOf(*object, *behaviours);
        for (const Ref<Behaviour>& ref : *behaviours) {
            Behaviour* behaviour = ref.get();
            if (behaviour == nullptr) {
                continue;
            }
            if (!change.guard || change.guard->activeInHierarchyFlag != change.active) {
                break;
            }
            if (change.active) {
                ActivateBehaviour(*behaviour);
            } else {
                DeactivateBehaviour(*behaviour);
                if (ref) {
                    Notify(*behaviour, BehaviourEvent::ObjectDeactivated);
                }
            }
        }
    }
}

void SceneInternals::ActivateBehaviour(Behaviour& behaviour) {
    if (behaviour.flags.destroying || behaviour.gameObject().destroying) {
        return;
    }
    SceneState& state = State();
    if (state.batchDepth > 0) {
        state.batch.emplace_back(&behaviour);
        return;
    }
    Ref<Behaviour> guard(&behaviour);
    if (!behaviour.flags.awoken) {
        behaviour.flags.awoken = true;
        Invoke(behaviour, [&] { behaviour.Awake(); });
        if (!guard || !behaviour.gameObject().activeInHierarchy()) {
            return;
        }
    }
    if (behaviour.flags.enabled && !behaviour.flags.live && !behaviour.flags.destroying) {
        behaviour.flags.live = true;
        RegisterFrameLists(behaviour);
        Invoke(behaviour, [&] { behaviour.OnEnable(); });
    }
}

void SceneInternals::DeactivateBehaviour(Behaviour& behaviour) {
    if (!behaviour.flags.live) {
        return;
    }
    behaviour.flags.live = false;
    UnregisterAll(behaviour);
    Invoke(behaviour, [&] { behaviour.OnDisable(); });
}

void SceneInternals::RegisterFrameLists(Behaviour& behaviour) {
    SceneState& state = State();
    const int order = OrderOf(behaviour);
    if (!behaviour.flags.started) {
        // A type with nothing to run at its start and no callback but Update goes straight to the Update
        // list: it would reach it in the next Start phase, and no Update pass runs between now and then.
        // Fixed steps run before that phase and LateUpdate after an Update pass that may be making it now,
        // so a type with either still waits for its start.
        if (behaviour.flags.callbacks & (HasStart | HasFixedUpdate | HasLateUpdate)) {
            state.List(Phase::Start).Add(behaviour, order);
            return;
        }
        behaviour.flags.started = true;
    }
    if (behaviour.flags.callbacks & HasFixedUpdate) {
        state.List(Phase::FixedUpdate).Add(behaviour, order);
    }
    if (behaviour.flags.callbacks & HasUpdate) {
        state.List(Phase::Update).Add(behaviour, order);
    }
    if (behaviour.flags.callbacks & HasLateUpdate) {
        state.List(Phase::LateUpdate).Add(behaviour, order);
    }
}

void SceneInternals::UnregisterAll(Behaviour& behaviour) {
    for (BehaviourList& list : State().lists) {
        list.Remove(behaviour);
    }
}

void SceneInternals::RunStartCallbacks() {
    BehaviourList& starts = State().List(Phase::Start);
    // Behaviours enabled by a Start start in the same call; the bound only stops a runaway chain.
    constexpr int MaxRounds = 100;
    for (int round = 0; round < MaxRounds && starts.size() > 0; ++round) {
        starts.ForEach([&starts](Behaviour& behaviour) {
            starts.Remove(behaviour);
            behaviour.flags.started = true;
            RegisterFrameLists(behaviour);
            Ref<Behaviour> guard(&behaviour);
            Invoke(behaviour, [&] { behaviour.Start(); });
            // Start may have destroyed or deactivated its own object.
            if (guard && behaviour.gameObject().activeInHierarchy()) {
                Invoke(behaviour, [&] { behaviour.StartCoroutine(behaviour.StartRoutine()); });
            }
        });
    }
}

void SceneInternals::EndStaging(GameObject& root) {
    root.staged = false;
    RefreshActivation(root);
}

void SceneInternals::Notify(Behaviour& behaviour, BehaviourEvent event) {
    State().listeners.ForEach([&](const Lifecycle::BehaviourListener& listener) {
        GuardedCall([&] { listener(behaviour, event); }, &behaviour, "A lifecycle listener");
    });
}

void SceneInternals::QueueDestroy(Object& object) {
    if (auto* component = dynamic_cast<Component*>(&object)) {
        if (IsTransform(*component)) {
            Debug::LogError("Cannot destroy the Transform of '" + component->name() +
                                "'; destroy its game object instead",
                            component);
            return;
        }
        if (component->flags.destroyQueued || component->flags.destroying) {
            return;
        }
        component->flags.destroyQueued = true;
    } else if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        if (gameObject->destroyQueued || gameObject->destroying) {
            return;
        }
        gameObject->destroyQueued = true;
    } else {
        Debug::LogWarning("Destroy: '" + object.name() + "' is not a game object or component", &object);
        return;
    }
    State().destroyQueue.emplace_back(&object);
}

void SceneInternals::DestroyComponentNow(Component& component) {
    if (IsTransform(component)) {
        Debug::LogError("Cannot destroy the Transform of '" + component.name() + "'; destroy its game object instead",
                        &component);
        return;
    }
    if (component.flags.destroying) {
        return;
    }
    component.flags.destroying = true;
    Ref<Component> guard(&component);
    auto* const behaviour = AsBehaviour(component);
    if (behaviour != nullptr) {
        DeactivateBehaviour(*behaviour);
        if (guard && behaviour->flags.awoken) {
            Invoke(*behaviour, [&] { behaviour->OnDestroy(); });
        }
        if (guard) {
            Notify(*behaviour, BehaviourEvent::Destroyed);
            UnregisterAll(*behaviour);
        }
    }
    if (!guard) {
        return; // its game object was destroyed at once by a callback, taking the component with it
    }
    auto& list = component.owner->componentList;
    std::unique_ptr<Component> owned = list.Take(list.IndexOf(&component));
    if (behaviour != nullptr) {
        --component.owner->behaviourCount;
    }
    component.MarkDestroyed();
}

void SceneInternals::DestroyGameObjectNow(GameObject& object) {
    if (object.destroying) {
        return;
    }
    ScratchVector<GameObject*> members;
    Subtree(object, *members);
    std::size_t behaviours = 0;
    for (GameObject* member : *members) {
        member->destroying = true;
        behaviours += member->behaviourCount;
    }
    if (behaviours == 0) {
        FreeHierarchy(object, *members); // no callback runs, so the hierarchy is still the one walked
        return;
    }
    Ref<GameObject> guard(&object);
    ScratchVector<Ref<GameObject>> doomed;
    doomed->assign(members->begin(), members->end());
    // Every OnDisable of the hierarchy first, then every OnDestroy, each pass in pre-order.
    ForEachBehaviourOf(*doomed, [](Behaviour& behaviour) { SceneInternals::DeactivateBehaviour(behaviour); });
    ForEachBehaviourOf(*doomed, [](Behaviour& behaviour) { SceneInternals::SendOnDestroy(behaviour); });
    if (guard) {
        FreeHierarchy(object);
    }
}

void SceneInternals::SendOnDestroy(Behaviour& behaviour) {
    if (behaviour.flags.destroying) {
        return;
    }
    behaviour.flags.destroying = true;
    Ref<Behaviour> guard(&behaviour);
    if (behaviour.flags.awoken) {
        Invoke(behaviour, [&] { behaviour.OnDestroy(); });
    }
    if (guard) {
        Notify(behaviour, BehaviourEvent::Destroyed);
    }
}

void SceneInternals::DestroyAllObjects(Scene& scene) {
    bool progress = true;
    while (progress && !scene.roots.empty()) {
        progress = false;
        std::vector<Ref<GameObject>> roots;
        for (Transform* root : scene.roots) {
            roots.emplace_back(&root->gameObject());
        }
        for (const Ref<GameObject>& root : roots) {
            if (root && !root->destroying) {
                DestroyGameObjectNow(*root.get());
                progress = true;
            }
        }
    }
}

void SceneInternals::FreeHierarchy(GameObject& object) {
    ScratchVector<GameObject*> members;
    Subtree(object, *members);
    FreeHierarchy(object, *members);
}

void SceneInternals::FreeHierarchy(GameObject& object, const std::vector<GameObject*>& members) {
    RemoveFromSiblings(object.transform());
    object.transform().parentTransform = nullptr;
    ScratchVector<std::unique_ptr<GameObject>> owned;
    owned->reserve(members.size());
    for (GameObject* member : members) {
        const bool hasBehaviours = member->behaviourCount != 0;
        for (Component* component : member->componentList) {
            if (auto* behaviour = hasBehaviours ? AsBehaviour(*component) : nullptr) {
                UnregisterAll(*behaviour);
            }
            component->MarkDestroyed();
        }
        member->MarkDestroyed();
        owned->push_back(ReleaseFromScene(*member));
    }
    // Children first, so no object outlives its parent even for a moment.
    while (!owned->empty()) {
        owned->pop_back();
    }
}

std::unique_ptr<GameObject> SceneInternals::ReleaseFromScene(GameObject& object) {
    auto& objects = object.owningScene->objects;
    const std::size_t slot = object.sceneSlot;
    std::unique_ptr<GameObject> owned = std::move(objects[slot]);
    if (slot + 1 != objects.size()) {
        objects[slot] = std::move(objects.back());
        objects[slot]->sceneSlot = static_cast<std::uint32_t>(slot);
    }
    objects.pop_back();
    return owned;
}

void SceneInternals::MoveSubtreeToScene(GameObject& root, Scene& scene) {
    ScratchVector<GameObject*> members;
    Subtree(root, *members);
    for (GameObject* member : *members) {
        std::unique_ptr<GameObject> owned = ReleaseFromScene(*member);
        member->owningScene = &scene;
        member->sceneSlot = static_cast<std::uint32_t>(scene.objects.size());
        scene.objects.push_back(std::move(owned));
    }
}

void SceneInternals::AddRoot(Transform& transform) {
    transform.gameObject().owningScene->roots.PushBack(&transform);
}

void SceneInternals::RemoveFromSiblings(Transform& transform) {
    ChildList& siblings = transform.Siblings();
    // From the back: the objects made last are the ones most often destroyed or moved soon after.
    siblings.Erase(siblings.LastIndexOf(&transform));
}

} // namespace Engine::detail
