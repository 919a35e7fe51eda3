/*
 * Keeps the shown model in step with the building's level and height value. A placement and each
 * HeightChanged event end in OnLevelChanged, which compares the selector's pick with the id now
 * shown. The same pick only moves the root and refreshes the model; a new one loads the prefab,
 * removes the old model, instantiates the new one and adopts it. Adoption copies the collision
 * mesh before PlaceTop measures it, so that order matters. Setup must run first, since the swap
 * needs the owner.
 */
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"

#include <bit>
#include <cstdint>

#include "Ostrane.Kavi7/app/GameExceptions.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

void BuildingLevelVisual::Inject(Engine::DiContainer& container) {
    // The cue player is optional: RemoveCurrentModel checks the pointer and swaps without a sound
    // when it is null.
    audio = container.TryResolve<App::IAudioCuePlayer>();
}

// Fills only the references still empty, so values given earlier through SetBounds or
// SetHeightController win.
void BuildingLevelVisual::Awake() {
    if (!meshBounds) {
        meshBounds = Engine::Ref<MeshBoundsHelper>(GetComponent<MeshBoundsHelper>());
    }
    if (!height) {
        height = Engine::Ref<HeightController>(GetComponent<HeightController>());
    }
}

void BuildingLevelVisual::Setup(Building& building) {
    // Must run while owner still names the previous building; otherwise a second set-up would
    // overwrite the token and leave the old handler attached.
    Unbind();
    owner = Engine::Ref<Building>(&building);
    heightToken = building.HeightChanged.Add(this, &BuildingLevelVisual::OnLevelChanged);
}

void BuildingLevelVisual::Unbind() {
    // When the building is already gone its event went with it, so only the token is cleared. The
    // owner is kept, and direct calls to OnLevelChanged still work afterwards.
    if (Building* building = owner.get()) {
        building->HeightChanged.Remove(heightToken);
    }
    heightToken = {};
}

void BuildingLevelVisual::OnPlaced(bool instant) {
    const Building* building = owner.get();
    if (building != nullptr && building->record()) {
        OnLevelChanged(building->record()->level, building->record()->heightValue, instant);
    }
}

void BuildingLevelVisual::OnRemoved(bool instant) {
    // A model without details has no demolish sequence and stays until its object is destroyed
    // with the building.
    if (PartModelDetails* details = modelDetails.get()) {
        details->Demolish(true, instant);
    }
}

void BuildingLevelVisual::OnLevelChanged(float level, float value, bool instant) {
    Building* building = owner.get();
    if (building == nullptr || !building->record() || building->world() == nullptr) {
        return;
    }
    // A copy, so it can be moved into shownId below. If levels 0.3 and 0.35 both pick "a", the
    // second call only adjusts the height; if 0.6 picks "b", the model is swapped.
    std::string id = building->record()->selector->Pick(level);
    // The id alone is not enough: when the model object has been destroyed the reference is empty,
    // and the same id is instantiated again.
    if (id == shownId && model) {
        PlaceTop(value);
        if (PartModelDetails* details = modelDetails.get()) {
            details->Refresh(instant);
        }
        return;
    }
    const std::shared_ptr<Engine::Prefab> prefab = building->world()->catalog().LoadVariantPrefab(id);
    if (!prefab) {
        throw App::ObjectException(id);
    }
    RemoveCurrentModel(instant);
    Engine::DiContainer* container = building->container();
    // Parented to this object, so the model sinks and turns with the building. A building without
    // a container uses the plain instantiation.
    Engine::GameObject* instance = container != nullptr ? container->InstantiatePrefab(*prefab, &transform())
                                                        : Engine::Instantiate(*prefab, {.parent = &transform()});
    model = Engine::Ref<Engine::GameObject>(instance);
    // Stored even when no instance came back; the empty model reference then defeats the shortcut
    // above, and the next change tries again.
    shownId = std::move(id);
    if (instance != nullptr) {
        AdoptModel(*instance, value, instant);
    }
}

// The old model's tweens stop where they are; it then plays its demolish sequence or simply goes.
void BuildingLevelVisual::RemoveCurrentModel(bool instant) {
    Engine::GameObject* current = model.get();
    Building* building = owner.get();
    // A first placement has no old model and leaves here, so it plays neither the ground effect
    // nor the swap cue.
    if (current == nullptr || building == nullptr) {
        return;
    }
    // These tweens are keyed by the building's game object, while Building::OnRemoved kills those
    // keyed by the component.
    Engine::TweenManager::Kill(Engine::TweenId(&building->gameObject()), false);
    PartModelDetails* details = modelDetails.get();
    // The record and world are used unchecked here; OnLevelChanged has tested both before it
    // calls.
    if (building->record()->swapEffect && details != nullptr) {
        Engine::Vector3 ground = building->Position();
        ground.y = 0.f;
        building->world()->PlayGroundIndicator(ground);
        details->Demolish(true, instant);
    } else {
        Engine::Destroy(current);
    }
    // Cleared in both branches, although the old object may still be playing its sequence, so
    // position queries stop following it at once.
    modelDetails.Reset();
    model.Reset();
    if (audio != nullptr) {
        audio->PlayOneShot(cueName());
    }
}

void BuildingLevelVisual::AdoptModel(Engine::GameObject& instance, float value, bool instant) {
    PartModelDetails* details = instance.GetComponentInChildren<PartModelDetails>();
    // Without details the swap ends here: modelChanged is not raised and the root keeps its
    // height.
    if (details == nullptr) {
        Engine::Debug::LogError("The building model '" + instance.name() +
                                    "' has no model details; it is shown without collision or sinking.",
                                this);
        modelDetails.Reset();
        return;
    }
    modelDetails = Engine::Ref<PartModelDetails>(details);
    Engine::MeshCollider* own = details->meshCollider();
    MeshBoundsHelper* helper = meshBounds.get();
    // The building's own collider takes over the model's shape, and the model's is switched off so
    // that the two do not overlap. It is switched off even when there is no collider to copy to.
    if (own != nullptr) {
        if (Engine::MeshCollider* target = helper != nullptr ? helper->meshCollider() : nullptr) {
            target->SetSharedMesh(own->sharedMesh());
            target->SetConvex(own->convex());
        }
        own->SetEnabled(false);
    }
    details->Init(*owner.get(), instant);
    // Listeners run after the details are initialised but before the root is moved to fit the new
    // model.
    modelChanged.Invoke(*details, instant);
    PlaceTop(value);
}

void BuildingLevelVisual::PlaceTop(float value) {
    const MeshBoundsHelper* helper = meshBounds.get();
    Building* building = owner.get();
    if (helper == nullptr || building == nullptr) {
        return;
    }
    // Extents are half sizes. With extents.y 6 the full height is 12, so a value of 9 puts the
    // root at y = -3 and a model based at the root reaches up to 9.
    const float fullHeight = helper->GetColliderBounds().extents.y * 2.f;
    Engine::Transform& root = building->transform();
    Engine::Vector3 position = root.position();
    position.y = value - fullHeight;
    // Placed again where it stands (a placement shows the model it just adopted once more): setting the
    // same pose would only mark the building and its model moved, and their colliders for a new sync.
    const Engine::Transform* parent = root.parent();
    // The target is brought into the parent's space because it is compared with the stored local
    // position.
    const Engine::Vector3 local =
        parent != nullptr ? parent->worldToLocalMatrix().MultiplyPoint3x4(position) : position;
    const Engine::Vector3 current = root.localPosition();
    // Compares bits, not nearness: any rounding difference counts as a move, which costs only a
    // redundant set, and no real move is lost to a tolerance.
    const auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    if (same(local.x, current.x) && same(local.y, current.y) && same(local.z, current.z)) {
        return;
    }
    root.SetPosition(position);
}

// Reads the template without instantiating anything or changing the shown model. It works during
// set-up because Building::Init stores the record and world before it tells the children.
PartModelDetails* BuildingLevelVisual::GetVisualFor(float level) const {
    const Building* building = OwningBuilding();
    if (building == nullptr || !building->record() || building->world() == nullptr) {
        return nullptr;
    }
    const std::string& id = building->record()->selector->Pick(level);
    const std::shared_ptr<Engine::Prefab> prefab = building->world()->catalog().LoadVariantPrefab(id);
    return prefab ? prefab->Template().GetComponentInChildren<PartModelDetails>() : nullptr;
}

Engine::Vector3 BuildingLevelVisual::GetTopPoint() const {
    const PartModelDetails* details = modelDetails.get();
    // The offset is added in world axes, without the object's rotation: (10, -3, 5) plus (0, 12,
    // 0) gives (10, 9, 5).
    return transform().position() + (details != nullptr ? details->topOffset() : Engine::Vector3::zero);
}

Engine::Vector3 BuildingLevelVisual::GetAnchorPoint() const {
    const PartModelDetails* details = modelDetails.get();
    const Engine::Vector3 offset = details != nullptr ? details->topOffset() : Engine::Vector3::zero;
    const Engine::GameObject* current = model.get();
    const float modelY = current != nullptr ? current->transform().position().y : transform().position().y;
    const Engine::Vector3 position = transform().position();
    // The height is the mean of the offset's y and the model's world y: 12 and -3 give 4.5.
    // Without a model the object's own y is used.
    return {position.x + offset.x, (offset.y + modelY) * 0.5f, position.z + offset.z};
}

Engine::GameObject* BuildingLevelVisual::modelInstance() const {
    return model.get();
}

PartModelDetails* BuildingLevelVisual::details() const {
    return modelDetails.get();
}

// The reference points at the stored cue or the shared default, so it should not be held across a
// SetCueName call.
const std::string& BuildingLevelVisual::cueName() const {
    // Nearly every building plays the default cue; a copy of its name in each cost every building a
    // heap block.
    static const std::string defaultCue = DefaultCueName;
    return cue ? *cue : defaultCue;
}

MeshBoundsHelper* BuildingLevelVisual::bounds() const {
    return meshBounds.get();
}

void BuildingLevelVisual::SetBounds(MeshBoundsHelper* value) {
    meshBounds = Engine::Ref<MeshBoundsHelper>(value);
}

HeightController* BuildingLevelVisual::heightController() const {
    return height.get();
}

void BuildingLevelVisual::SetHeightController(HeightController* value) {
    height = Engine::Ref<HeightController>(value);
}

Building* BuildingLevelVisual::building() const {
    return owner.get();
}

// The set-up order puts the height controller before the level visual, and it already asks for the
// lowest and highest models; so the building is also found on the object itself.
Building* BuildingLevelVisual::OwningBuilding() const {
    if (Building* building = owner.get()) {
        return building;
    }
    return GetComponentInParent<Building>();
}

} // namespace Ostrane::Kavi7::City
