/*
 * Ties two buildings together and decides when a connector stands between them and how it lies.
 * Each pose update re-tests the heights and the span, makes or retracts the connector through
 * UpdateConnector, and then places what is left from the ends' current positions. The ends are
 * weak in effect: either may be gone, so the geometry falls back to zero or identity. Unlink only
 * takes the link out of use; the manager must still drop it with RemoveLink.
 */
#include "Ostrane.Kavi7/city/SkyLink.h"

#include <algorithm>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

Engine::Vector3 Ground(Engine::Vector3 position) {
    position.y = 0.f;
    return position;
}

float HeightOf(const Building& building) {
    return building.record() ? building.record()->heightValue : 0.f;
}

} // namespace

SkyLink::SkyLink(SkyLinkManager& manager, Building& first, Building& second,
                 std::optional<SkyLinkDefinition> definition, bool instant)
    : first(&first), second(&second), bridge(std::move(definition)), manager(&manager) {
    // Comes before the link joins the ends' lists, so a throw over a missing prefab leaves no
    // pointer to a half-built link in them.
    if (bridge) {
        UpdateConnector(first, instant);
    }
    first.links().push_back(this);
    second.links().push_back(this);
}

void SkyLink::UpdatePose(Building& building, bool instant) {
    UpdateConnector(building, instant);
    // Empty when the test above has just retracted the connector, so a retracting one is no longer
    // moved.
    if (Camera::SpawnedMarker* shown = marker.get()) {
        shown->transform().SetPositionAndRotation(GetMidpoint(), GetRotation());
        shown->SetScale(GetHorizontalDistance());
    }
}

bool SkyLink::UpdateConnector(Building& building, bool instant) {
    // MeetsHeights also fails without a definition or with an end gone, so below this both ends
    // and the bridge exist.
    if (!MeetsHeights() || !IsInRange()) {
        RemoveConnector(building);
        return false;
    }
    if (marker) {
        return false;
    }
    const std::shared_ptr<Engine::Prefab> prefab = manager->catalog().LoadVariantPrefab(bridge->prefabId);
    if (!prefab) {
        throw Engine::InvalidOperationException("The sky-link connector '" + bridge->prefabId +
                                                "' has no prefab; check the pair's prefab id in the content.");
    }
    auto* made = manager->instantiator().InstantiatePrefabForComponent<Camera::SpawnedMarker>(
        *prefab, GetMidpoint(), GetRotation(), &manager->transform());
    // Must be set before ConnectorShown, which reads the connector back through the link and would
    // find none.
    marker = Engine::Ref<Camera::SpawnedMarker>(made);
    made->Refresh(*this, building, instant);
    manager->ConnectorShown(*this);
    return true;
}

bool SkyLink::RemoveConnector(Building& building) {
    Camera::SpawnedMarker* shown = marker.get();
    // Let go before retracting, so the link counts as having no connector from here on and a later
    // update can make a new one.
    marker.Reset();
    if (shown == nullptr) {
        return false;
    }
    shown->Retract(building);
    return true;
}

void SkyLink::Unlink(Building& building) {
    LeaveList(first.get());
    LeaveList(second.get());
    RemoveConnector(building);
}

void SkyLink::LeaveList(Building* end) {
    if (end != nullptr) {
        auto& list = end->links();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

float SkyLink::GetHorizontalDistance() const {
    const Building* one = first.get();
    const Building* other = second.get();
    if (one == nullptr || other == nullptr) {
        return 0.f;
    }
    return Engine::Vector3::Distance(Ground(one->Position()), Ground(other->Position()));
}

Engine::Vector3 SkyLink::GetMidpoint() const {
    const Building* one = first.get();
    const Building* other = second.get();
    if (one == nullptr || other == nullptr) {
        return Engine::Vector3::zero;
    }
    Engine::Vector3 middle = Ground((one->Position() + other->Position()) * 0.5f);
    if (bridge) {
        // The definition sets the height, not the buildings: ends at (0, 5, 0) and (2, 1, 0) with
        // a height of 3 give (1, 3, 0).
        middle.y = bridge->height;
    }
    return middle;
}

// Along the ground from the midpoint to the second end; two ends on one spot give the identity.
Engine::Quaternion SkyLink::GetRotation() const {
    const Building* other = second.get();
    if (other == nullptr) {
        return Engine::Quaternion::identity;
    }
    Engine::Vector3 middle = GetMidpoint();
    middle.y = 0.f;
    return Engine::Quaternion::LookRotation(Ground(other->Position()) - middle);
}

bool SkyLink::IsInRange() const {
    // Measured on the ground, while the manager's WithinRange also counts the difference in
    // height. A span of exactly maxSpan still passes.
    return bridge && GetHorizontalDistance() <= bridge->maxSpan;
}

bool SkyLink::MeetsHeights() const {
    const Building* one = first.get();
    const Building* other = second.get();
    // Each limit belongs to one end, so the order chosen in CreateLink matters: with limits of 3
    // and 5, heights of 3 and 5 pass but 5 and 3 do not.
    return bridge && one != nullptr && other != nullptr && HeightOf(*one) >= bridge->endA.minHeight &&
           HeightOf(*other) >= bridge->endB.minHeight;
}

Camera::SpawnedMarker* SkyLink::connector() const {
    return marker.get();
}

} // namespace Ostrane::Kavi7::City
