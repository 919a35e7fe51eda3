/*
 * Gives the target renderer a random catalog material for the part's ratio during injection, so
 * renderer and ratio must be set before the container injects the part.
 */
#include "Ostrane.Kavi7/city/RandomMaterialPart.h"

#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/di/DiContainer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Ostrane::Kavi7::City {

Engine::Renderer* RandomMaterialPart::renderer() const {
    return target.get();
}

void RandomMaterialPart::SetRenderer(Engine::Renderer* value) {
    target = Engine::Ref<Engine::Renderer>(value);
}

void RandomMaterialPart::Inject(Engine::DiContainer& container) {
    PrefabCatalog* catalog = container.TryResolve<PrefabCatalog>();
    Engine::Renderer* renderer = target.get();
    if (catalog == nullptr || renderer == nullptr) {
        return;
    }
    // Reached only with both catalog and renderer present; otherwise no entry is requested.
    if (const auto entry = catalog->GetRandomMaterialEntry(ratio)) {
        renderer->SetSharedMaterial(entry->material.get());
    }
}

} // namespace Ostrane::Kavi7::City
