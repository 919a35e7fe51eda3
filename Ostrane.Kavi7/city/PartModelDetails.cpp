/*
 * Runs a building's level model from its creation to its demolition. Init seeds the random
 * generator from the building's id, rolls the details, sets up the module slots and may play the
 * placement effects. The roll fills the list of kept details, and Refresh later tests those and
 * the brushable pieces against their height gates. Demolish detaches the model and can leave its
 * destruction to the end of a tween sequence.
 */
#include "Ostrane.Kavi7/city/PartModelDetails.h"

#include "Ostrane.Kavi7/camera/PlacementEffect.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingModuleSlot.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

namespace {

Engine::GameObject& MakeDetail(const DetailModel& model, Engine::Transform& parent) {
    Engine::GameObject* object = Engine::GameObject::Create(model.name, &parent);
    object->transform().SetLocalPosition(model.localPosition);
    object->transform().SetLocalScale(model.localScale);
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(model.mesh);
    object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(model.material.get());
    return *object;
}

} // namespace

// ApplyDetails keeps a detail when this exceeds 1 - density. At density 0.5 a weight of 1 needs a
// draw above 0.5, a weight of 2 one above 0.25, and a weight of 0.5 never passes.
float DetailToggle::Weight(float factor) {
    return Engine::Random::Range(0.f, 1.f) * weight * factor;
}

Engine::Mesh* PartModelDetails::GetMesh() const {
    if (Engine::Mesh* explicitMesh = modelMesh.get()) {
        return explicitMesh;
    }
    const Engine::MeshCollider* meshCollider = collider.get();
    return meshCollider != nullptr ? meshCollider->sharedMesh() : nullptr;
}

void PartModelDetails::Init(Building& building, bool instant) {
    const int seed = building.record() ? building.record()->id.GetHashCode() : 0;
    Engine::Random::InitState(seed);
    owner = Engine::Ref<Building>(&building);
    // ApplyDetails only appends to this list, so it is emptied before the roll.
    kept.clear();
    kept.reserve(config.details.size());
    ApplyDetails(seed);
    SetupModuleSlots(building);
    if (building.record() && building.record()->playPlacementFlash && !instant) {
        PlayPlacementEffects();
    }
}

void PartModelDetails::ApplyDetails(int seed) {
    // Seeding right before the loop makes the roll depend on the seed, the density and the order
    // and weights of the details, not on earlier draws elsewhere.
    Engine::Random::InitState(seed);
    for (DetailToggle& detail : config.details) {
        Engine::GameObject* target = detail.target.get();
        // An entry with neither an object nor a model to make takes no draw, so it does not shift
        // the rolls of those after it.
        if (target == nullptr && !detail.model) {
            continue;
        }
        // One draw for every detail there is, made or still to make: the draws after the roll stay the same.
        if (detail.Weight(1.f) > 1.f - config.density) {
            if (target == nullptr) {
                target = &MakeDetail(*detail.model, transform());
                // Stored before the entry is copied into the kept list, because Refresh reaches
                // the new object through that copy.
                detail.target = Engine::Ref<Engine::GameObject>(target);
            }
            // Init does not test the heights, so a gated detail stays hidden until Refresh runs.
            target->SetActive(!detail.heightGated);
            kept.push_back(detail);
        } else if (target != nullptr) {
            Engine::Destroy(target);
        }
    }
}

void PartModelDetails::SetupModuleSlots(Building& building) {
    for (const auto& entry : config.moduleSlots) {
        if (BuildingModuleSlot* slot = entry.get()) {
            slot->Setup(building);
        }
    }
}

void PartModelDetails::PlayPlacementEffects() {
    Building* building = owner.get();
    for (const auto& entry : config.placementEffects) {
        Camera::PlacementEffect* effect = entry.get();
        if (effect == nullptr) {
            WarnEmptyEffect();
        } else if (effect->enabled() && building != nullptr) {
            // The returned tween is dropped because nothing here waits for the effect to end,
            // unlike in Demolish.
            static_cast<void>(effect->PlayOnBuilding(*building));
        }
    }
}

void PartModelDetails::Refresh(bool instant) {
    for (const DetailToggle& detail : kept) {
        Engine::GameObject* target = detail.target.get();
        if (target != nullptr && detail.heightGated) {
            // The test is strict: with minHeight 1 a detail at y = 1 stays hidden and one at 1.2
            // shows.
            target->SetActive(target->transform().position().y > detail.minHeight);
        }
    }
    for (const PieceEntry& piece : config.pieces) {
        PartBehaviour* behaviour = piece.behaviour.get();
        if (behaviour == nullptr) {
            continue;
        }
        if (piece.heightGated) {
            // The flag is set before the piece's own Refresh, which is there to react to it.
            behaviour->SetAllowed(behaviour->transform().position().y > piece.minHeight);
            behaviour->Refresh(instant);
        } else {
            behaviour->SetAllowed(true);
        }
    }
}

void PartModelDetails::Demolish(bool destroyWhenDone, bool instant) {
    transform().SetParent(nullptr, true);
    Engine::Ref<Engine::GameObject> model(&gameObject());
    // Instant destroys the model even when destroyWhenDone is false.
    if (instant) {
        Engine::Destroy(&gameObject());
    }
    if (config.demolishEffects.empty()) {
        if (destroyWhenDone) {
            Engine::Destroy(&gameObject());
        }
        return;
    }
    Engine::Sequence sequence = Engine::TweenManager::Sequence();
    if (Building* building = owner.get()) {
        for (const auto& entry : config.demolishEffects) {
            if (Camera::PlacementEffect* effect = entry.get()) {
                const Engine::Tween tween = effect->PlayOnBuilding(*building);
                if (tween.IsActive()) {
                    // Each effect starts at time 0, so tweens of 0.5 and 1.2 seconds overlap and
                    // the sequence lasts 1.2 seconds.
                    sequence.Insert(0.f, tween);
                }
            }
        }
    }
    // The callback runs after this method has returned, so it captures a Ref instead of this and
    // checks that the object still exists before destroying it.
    sequence.OnComplete([model, destroyWhenDone] {
        if (Engine::GameObject* object = model.get(); object != nullptr && destroyWhenDone) {
            Engine::Destroy(object);
        }
    });
    sequence.Play();
}

Building* PartModelDetails::building() const {
    return owner.get();
}

void PartModelDetails::WarnEmptyEffect() const {
    Engine::Debug::LogWarning("The building model '" + gameObject().name() +
                                  "' lists an empty placement effect; fill or remove the entry.",
                              &gameObject());
}

} // namespace Ostrane::Kavi7::City
