/*
 * Gives a fading piece a material that stays the same from one Init to the next. Init derives a
 * key from the piece's seed and ApplyMaterial looks it up in the building record's choices,
 * drawing and storing a random material when the lookup yields none. The aspect ratio has to be
 * set before Init, because the draw uses it.
 */
#include "Ostrane.Kavi7/city/FadingPartA.h"

#include <cstdint>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

void FadingPartA::Init(Building& building, RadiusEffectHost& host, bool instant) {
    PartBehaviour::Init(building, host, instant);
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(false);
    }
    // Added as unsigned so that a large seed wraps instead of overflowing: 2147483647 plus 1 gives
    // -2147483648.
    key = static_cast<int>(static_cast<std::uint32_t>(seed()) +
                           static_cast<std::uint32_t>(Engine::Hash::Seed(MaterialKeyText)));
    ApplyMaterial(building);
}

void FadingPartA::ApplyMaterial(Building& building) {
    Engine::Renderer* renderer = config.renderer.get();
    if (renderer == nullptr || !building.record() || building.world() == nullptr) {
        return;
    }
    PrefabCatalog& catalog = building.world()->catalog();
    Engine::ValueTable& choices = building.record()->choices;
    const Engine::Value choice(static_cast<std::int32_t>(key));
    if (const Engine::Value* stored = choices.Find(choice);
        stored != nullptr && stored->kind() == Engine::ValueKind::String) {
        try {
            renderer->SetSharedMaterial(catalog.FindMaterialEntry(stored->AsString()).material.get());
            return;
        } catch (const Engine::InvalidOperationException&) {
            // Execution continues to the random draw below, which overwrites the stale name under
            // the same key.
            Engine::Debug::LogWarning("The painted piece '" + gameObject().name() + "' wore the material '" +
                                          stored->AsString() + "', which the content no longer has; it gets another.",
                                      this);
        }
    }
    // With no entry for the ratio, the renderer keeps its material and the choices stay as they
    // were.
    if (const auto entry = catalog.GetRandomMaterialEntry(ratio)) {
        renderer->SetSharedMaterial(entry->material.get());
        choices.Set(choice, Engine::Value(entry->material->name()));
    }
}

void FadingPartA::FadeIn(bool instant, float durationScale) {
    // Comes first so that a running fade-out cannot deactivate the object once it ends.
    KillTween();
    gameObject().SetActive(true);
    if (instant) {
        SetValue(1.f);
        return;
    }
    // Has to precede StartFadeIn, which fades from the current value.
    SetValue(0.f);
    StartFadeIn(durationScale);
}

} // namespace Ostrane::Kavi7::City
