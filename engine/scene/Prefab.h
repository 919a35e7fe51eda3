#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace Engine {

class GameObject;

// A recipe for a hierarchy: the builder receives the root (already named after the prefab) and adds
// components and children. Instantiate runs it for each instance; Template() keeps one never-activated
// instance for code that inspects a prefab without instantiating it.
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder) : prefabName(std::move(name)), builder(std::move(builder)) {}

    [[nodiscard]] const std::string& name() const { return prefabName; }
    [[nodiscard]] bool IsValid() const { return static_cast<bool>(builder); }
    // Runs the builder on `root`; throws InvalidOperationException for an empty prefab.
    void Build(GameObject& root) const;

    // Built on first use in a hidden scene and rebuilt if that scene was reset. Its objects are never
    // active in the hierarchy (no Awake, no frame callbacks), but queries that skip inactive objects
    // treat it like an instance: they only look at each object's own active flag.
    [[nodiscard]] GameObject& Template() const;

private:
    std::string prefabName;
    Builder builder;
    mutable Ref<GameObject> templateInstance;
};

} // namespace Engine
