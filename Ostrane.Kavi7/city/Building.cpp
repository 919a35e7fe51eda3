/*
 * Passes a building's life events to its child components and its moves and height changes to the
 * world's links. Init must come first: it stores the record, world and container, collects the
 * children and sets them up, and subscribes the two link handlers that Dispose takes off again.
 * OnPlaced and OnRemoved then walk the same child list. The constructor and destructor keep the
 * object counted for the building lookup.
 */
#include "Ostrane.Kavi7/city/Building.h"

#include <algorithm>

#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ComponentsOfType.h"
#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

Building::Building() {
    NoteBuildingObject(gameObject());
}

Building::~Building() {
    ForgetBuildingObject(gameObject());
}

void Building::Init(std::shared_ptr<BuildingRecord> record, ICityWorld& world, Engine::DiContainer& container) {
    if (!record) {
        throw Engine::ArgumentNullException("Building::Init needs the building's record.");
    }
    // The list starts empty with its room reserved, so the first 32 links are added without a
    // reallocation.
    linkList.clear();
    linkList.reserve(LinkCapacity);
    gameObject().SetName(NamePrefix + record->id.ToString());
    // The name above is taken first because the move leaves the parameter empty. The record, world
    // and container must be in place before the children are set up, as they read them from the
    // building.
    buildingRecord = std::move(record);
    cityWorld = &world;
    diContainer = &container;
    // The list is filled only here, so a component added below the building later is not told of
    // placement or removal.
    children = ComponentRefsOfType<IBuildingChild>(gameObject().GetComponentsInChildren<Engine::Component>());
    ForEachChild([this](IBuildingChild& child) { child.Setup(*this); });
    movedToken = Moved.Add(this, &Building::OnMoved);
    heightToken = HeightChanged.Add(this, &Building::OnHeightChanged);
}

void Building::OnPlaced(bool instant) {
    if (!buildingRecord) {
        Engine::Debug::LogWarning(MissingRecordWarning, this);
    }
    ForEachChild([instant](IBuildingChild& child) { child.OnPlaced(instant); });
}

void Building::OnRemoved(bool instant) {
    // Set before the children are told, so FindStandingBuilding already returns null while they
    // react.
    isRemoved = true;
    Engine::TweenManager::Kill(Engine::TweenId(this), false);
    ForEachChild([instant](IBuildingChild& child) { child.OnRemoved(instant); });
}

void Building::Dispose() {
    Moved.Remove(movedToken);
    HeightChanged.Remove(heightToken);
    movedToken = {};
    heightToken = {};
    Engine::Destroy(&gameObject());
}

bool Building::IsLinkedTo(const Building& other) const {
    // Null entries are skipped, and either end may match because a link has no fixed side for this
    // building.
    return std::any_of(linkList.begin(), linkList.end(), [&other](const SkyLink* link) {
        return link != nullptr && (link->a() == &other || link->b() == &other);
    });
}

Engine::Vector3 Building::Position() const {
    return transform().position();
}

Engine::Vector3 Building::GetGroundPosition() const {
    Engine::Vector3 position = transform().position();
    // World height 0 counts as the ground: a building sunk to (12, -3, 7) gives (12, 0, 7).
    position.y = 0.f;
    return position;
}

Engine::Quaternion Building::Rotation() const {
    // Read from the record, not the transform, so a turn applied to the transform alone does not
    // show here.
    return buildingRecord ? buildingRecord->rotation : Engine::Quaternion::identity;
}

void Building::OnMoved() {
    if (cityWorld != nullptr) {
        cityWorld->RefreshLinksOf(*this, false);
    }
}

void Building::OnHeightChanged(float level, float value, bool instant) {
    // The event's signature brings both numbers, but the links are updated from the building
    // itself and need only the instant flag.
    static_cast<void>(level);
    static_cast<void>(value);
    if (cityWorld != nullptr) {
        cityWorld->UpdateLinksOf(*this, instant);
    }
}

// A child may destroy another child's object while it is told; the dead ones are skipped.
template <class F>
void Building::ForEachChild(F&& call) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (IBuildingChild* child = children[i].get()) {
            call(*child);
        }
    }
}

} // namespace Ostrane::Kavi7::City
