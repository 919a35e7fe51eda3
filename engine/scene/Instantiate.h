#pragma once

#include <functional>
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Component;
class GameObject;
class Prefab;
class Transform;

struct InstantiateOptions {
    Transform* parent = nullptr;
    // World pose of the root, applied after parenting.
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    // With a parent: keep the world pose (true) or the local values (false).
    bool worldPositionStays = false;
    // Runs once with the new root after the hierarchy is built and placed, before beforeAwake and any
    // Awake (injection that walks the hierarchy itself).
    std::function<void(GameObject& root)> beforeAwakeRoot;
    // Runs for every new component after the hierarchy is built and before any Awake (injection).
    std::function<void(Component&)> beforeAwake;
};

// Builds the prefab's hierarchy inactive in the parent's scene (or the active scene), names the root
// "<prefab name>(Clone)", places it, calls beforeAwakeRoot, then beforeAwake for each component (hierarchy
// pre-order, component order), then activates it: Awake and OnEnable run before this returns. If the builder or
// beforeAwake throws, the half-built hierarchy is destroyed and the exception passes on. Returns the root, or null when
// its own Awake destroyed it at once.
GameObject* Instantiate(const Prefab& prefab, const InstantiateOptions& options = {});

// Clones a live hierarchy (see Component::CloneInto for the contract each component type implements).
// The root is named "<name>(Clone)" and keeps the original's active flag. Without a parent it takes the
// original's world pose; under a parent the local values, or the world pose with worldPositionStays.
GameObject* Instantiate(const GameObject& original, const InstantiateOptions& options = {});

} // namespace Engine
