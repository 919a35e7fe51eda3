/*
 * Builds game objects around a component list that starts with the transform, and answers searches
 * by name and by component. Searches in a hierarchy go through the transforms and end early once a
 * match is found or a visitor returns false. SetActive and the attaching of a behaviour update the
 * object's own fields first and then hand over to SceneInternals for activation.
 */
#include "engine/scene/GameObject.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/detail/ScratchVector.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

namespace {

GameObject* FindIn(const Scene& scene, std::string_view name) {
    for (GameObject* root : scene.GetRootGameObjects()) {
        for (GameObject* object : detail::SceneInternals::Subtree(*root)) {
            if (object->activeInHierarchy() && object->name() == name) {
                return object;
            }
        }
    }
    return nullptr;
}

// Active itself and all ancestors, ignoring the staging of an unfinished or template hierarchy, so that
// queries on a prefab template see what an instance would.
bool ActiveChain(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf()) {
            return false;
        }
    }
    return true;
}

// A false result means the visitor asked to stop; the walks over several objects end on it.
bool VisitOwn(const GameObject& object, const detail::ComponentVisitor& visitor) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        if (!visitor(object.GetComponentAtIndex(i))) {
            return false;
        }
    }
    return true;
}

// Pre-order; iterative so that a deep chain cannot exhaust the stack.
bool VisitTree(const GameObject& root, bool includeInactive, const detail::ComponentVisitor& visitor) {
    detail::ScratchVector<const GameObject*> scratch;
    std::vector<const GameObject*>& stack = *scratch;
    stack.push_back(&root);
    while (!stack.empty()) {
        const GameObject* object = stack.back();
        stack.pop_back();
        // The object's own flag is enough here: the caller has checked the root's ancestors, and
        // the children of a skipped object are never pushed.
        if (!includeInactive && !object->activeSelf()) {
            continue;
        }
        if (!VisitOwn(*object, visitor)) {
            return false;
        }
        const Transform& transform = object->transform();
        // Children are pushed last to first so that they come off the stack in order: for A, B, C
        // the pushes are C, B, A, and A is visited next, with its whole subtree before B.
        for (std::size_t i = transform.childCount(); i-- > 0;) {
            stack.push_back(&transform.GetChild(i).gameObject());
        }
    }
    return true;
}

} // namespace

void detail::VisitComponents(const GameObject& from, QueryScope scope, bool includeInactive,
                             const ComponentVisitor& visitor) {
    switch (scope) {
    case QueryScope::Self:
        // Self ignores includeInactive: the object's own components are visited whether or not it
        // is active.
        VisitOwn(from, visitor);
        return;
    case QueryScope::Children:
        if (includeInactive || ActiveChain(from)) {
            VisitTree(from, includeInactive, visitor);
        }
        return;
    case QueryScope::Parents:
        for (const Transform* t = &from.transform(); t != nullptr; t = t->parent()) {
            const GameObject& object = t->gameObject();
            // An inactive object is passed over without ending the climb: with an inactive child
            // under an active parent, the child is skipped and the parent is still visited.
            if ((includeInactive || ActiveChain(object)) && !VisitOwn(object, visitor)) {
                return;
            }
        }
        return;
    }
}

GameObject::GameObject(std::string name, Scene& scene) : Object(std::move(name)), owningScene(&scene) {
    // The hand-over has to come before make_unique, because a component's default constructor
    // throws when no owner is waiting. The previous value is put back afterwards, so that an outer
    // hand-over still pending is not lost.
    GameObject* previous = detail::ExchangeConstructingOwner(this);
    auto transform = std::make_unique<Transform>();
    detail::ExchangeConstructingOwner(previous);
    transformComponent = transform.get();
    componentList.PushBack(std::move(transform));
}

GameObject::~GameObject() {
    // Last added first, the transform last: no component outlives one added before it.
    while (!componentList.empty()) {
        componentList.PopBack();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    if (parent != nullptr) {
        return &detail::SceneInternals::NewChildGameObject(std::move(name), *parent);
    }
    return &detail::SceneInternals::NewGameObject(std::move(name), SceneRegistry::ActiveScene(), false);
}

GameObject* GameObject::Find(std::string_view name) {
    for (Scene* scene : SceneRegistry::LoadedScenes()) {
        if (GameObject* found = FindIn(*scene, name)) {
            return found;
        }
    }
    // Searched last, so a match in a loaded scene wins over one here.
    return FindIn(SceneRegistry::DontDestroyOnLoadScene(), name);
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) {
        return;
    }
    activeSelfFlag = value;
    detail::SceneInternals::RefreshActivation(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        throw ArgumentOutOfRangeException("Layer " + std::to_string(layer) + " of '" + name() + "' is outside 0..31");
    }
    layerIndex = layer;
}

void GameObject::ThrowComponentIndex(std::size_t index) const {
    throw ArgumentOutOfRangeException("Component index " + std::to_string(index) + " of '" + name() +
                                      "' is outside [0, " + std::to_string(componentList.size()) + ")");
}

void GameObject::AttachBehaviour(std::unique_ptr<Component> component, Behaviour& behaviour, std::uint8_t callbacks,
                                 const detail::FrameCalls& calls) {
    behaviour.flags.callbacks = callbacks & detail::AllCallbacks;
    // Replaces the virtual-dispatch table set by Behaviour's constructor. Both the mask and the
    // calls are in place before the activation below, which may already depend on them.
    detail::Records()[behaviour.frameRecord].calls = &calls;
    // The list owns the component from here on; the behaviour reference stays valid because only
    // the owning pointer moves.
    componentList.PushBack(std::move(component));
    ++behaviourCount;
    if (activeInHierarchyFlag && !destroying) {
        detail::SceneInternals::ActivateBehaviour(behaviour);
    }
}

} // namespace Engine
