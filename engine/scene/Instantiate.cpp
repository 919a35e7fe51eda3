#include "engine/scene/Instantiate.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Debug.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

using detail::SceneInternals;

struct CloneMapAccess {
    static void AddSourceObject(CloneMap& map, const GameObject& source) { map.AddSourceObject(source); }
    static void Add(CloneMap& map, const Object& source, Object& copy) { map.Add(source, copy); }
    static void ResolvePending(CloneMap& map) { map.ResolvePending(); }
};

Object* CloneMap::Find(const Object& source) const {
    const auto it = copies.find(&source);
    return it == copies.end() ? nullptr : it->second;
}

bool CloneMap::IsInside(const Object& source) const {
    if (auto* object = dynamic_cast<const GameObject*>(&source)) {
        return sourceObjects.contains(object);
    }
    if (auto* component = dynamic_cast<const Component*>(&source)) {
        return sourceObjects.contains(&component->gameObject());
    }
    return false;
}

void CloneMap::AddSourceObject(const GameObject& source) {
    sourceObjects.insert(&source);
}

void CloneMap::Add(const Object& source, Object& copy) {
    copies[&source] = &copy;
}

void CloneMap::ResolvePending() {
    for (const auto& fix : pending) {
        fix();
    }
    pending.clear();
}

namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

Scene& TargetScene(const InstantiateOptions& options) {
    return options.parent != nullptr ? *options.parent->gameObject().scene() : SceneRegistry::ActiveScene();
}

// Calls beforeAwake, then ends staging so that Awake and OnEnable run. On a throw the hierarchy is freed.
GameObject* Finish(GameObject& root, const InstantiateOptions& options) {
    try {
        if (options.beforeAwake) {
            for (GameObject* object : SceneInternals::Subtree(root)) {
                for (std::size_t i = 0; i < object->componentCount(); ++i) {
                    options.beforeAwake(object->GetComponentAtIndex(i));
                }
            }
        }
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    Ref<GameObject> guard(&root);
    SceneInternals::EndStaging(root);
    return guard.get();
}

void Place(GameObject& root, const InstantiateOptions& options) {
    Transform& transform = root.transform();
    if (options.parent != nullptr) {
        transform.SetParent(options.parent, options.worldPositionStays);
    }
    if (options.position) {
        transform.SetPosition(*options.position);
    }
    if (options.rotation) {
        transform.SetRotation(*options.rotation);
    }
}

GameObject& CopyObjects(const GameObject& source, Transform* parent, Scene& scene, CloneMap& map) {
    GameObject& copy = SceneInternals::NewGameObject(source.name(), scene, parent == nullptr);
    CloneMapAccess::AddSourceObject(map, source);
    CloneMapAccess::Add(map, source, copy);
    CloneMapAccess::Add(map, source.transform(), copy.transform());
    copy.SetActive(source.activeSelf());
    copy.SetLayer(source.layer());
    copy.SetTag(source.tag());
    copy.SetIsStatic(source.isStatic());
    const Transform& from = source.transform();
    Transform& to = copy.transform();
    if (parent != nullptr) {
        to.SetParent(parent, false);
    }
    to.SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
    to.SetLocalScale(from.localScale());
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        CopyObjects(from.GetChild(i).gameObject(), &copy.transform(), scene, map);
    }
    return copy;
}

void CopyComponents(const GameObject& source, CloneMap& map) {
    auto& copy = static_cast<GameObject&>(*map.Find(source));
    for (std::size_t i = 1; i < source.componentCount(); ++i) {
        const Component& component = source.GetComponentAtIndex(i);
        Component* clone = component.CloneInto(copy, map);
        if (clone == nullptr) {
            Debug::LogError("Instantiate: " + TypeName(typeid(component)) + " on '" + source.name() +
                                "' cannot be cloned and is left out of the copy",
                            &component);
            continue;
        }
        CloneMapAccess::Add(map, component, *clone);
        auto* from = dynamic_cast<const Behaviour*>(&component);
        auto* to = dynamic_cast<Behaviour*>(clone);
        if (from != nullptr && to != nullptr) {
            to->SetEnabled(from->enabled());
        }
    }
    const Transform& from = source.transform();
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        CopyComponents(from.GetChild(i).gameObject(), map);
    }
}

} // namespace

GameObject* Instantiate(const Prefab& prefab, const InstantiateOptions& options) {
    GameObject& root = SceneInternals::NewGameObject(prefab.name(), TargetScene(options), true);
    try {
        prefab.Build(root);
        root.SetName(prefab.name() + "(Clone)");
        Place(root, options);
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    return Finish(root, options);
}

GameObject* Instantiate(const GameObject& original, const InstantiateOptions& options) {
    CloneMap map;
    GameObject& root = CopyObjects(original, nullptr, TargetScene(options), map);
    try {
        root.SetName(original.name() + "(Clone)");
        CopyComponents(original, map);
        CloneMapAccess::ResolvePending(map);
        // A clone placed as a root, or kept in world space under its parent, starts where the original is.
        const Transform& from = original.transform();
        if (options.parent == nullptr || options.worldPositionStays) {
            root.transform().SetPositionAndRotation(from.position(), from.rotation());
        }
        Place(root, options);
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    return Finish(root, options);
}

} // namespace Engine
