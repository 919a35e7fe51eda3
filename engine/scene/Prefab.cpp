/*
 * Runs a prefab's builder on a root and keeps one staged instance for inspection, which Template
 * reuses for as long as its Ref reads alive.
 */
#include "engine/scene/Prefab.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

void Prefab::Build(GameObject& root) const {
    if (!builder) {
        throw InvalidOperationException("Prefab '" + prefabName + "' has no builder");
    }
    builder(root);
}

GameObject& Prefab::Template() const {
    if (GameObject* existing = templateInstance.get()) {
        return *existing;
    }
    using detail::SceneInternals;
    GameObject& root = SceneInternals::NewGameObject(prefabName, SceneInternals::TemplateScene(), true);
    try {
        Build(root);
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    // Stored only after Build succeeds, so a builder that throws leaves nothing cached and the
    // next call tries again.
    templateInstance = Ref<GameObject>(&root);
    return root;
}

} // namespace Engine
