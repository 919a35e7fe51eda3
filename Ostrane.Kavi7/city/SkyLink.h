#pragma once

#include <cstddef>
#include <memory>

#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::Camera {
class SpawnedMarker;
}

namespace Ostrane::Kavi7::City {

class Building;
class SkyLinkManager;

// One link between two neighbouring buildings. The sky-link manager owns it; both ends list it while it
// exists. When the content defines a bridge for the pair and both buildings are tall and close enough,
// the link shows a connector between them. Main thread only.
class SkyLink {
public:
    // Lists itself with both ends; with a definition, also tries to show the connector (first end as
    // the building that asked).
    SkyLink(SkyLinkManager& manager, Building& first, Building& second,
            std::shared_ptr<const SkyLinkDefinition> definition, bool instant);
    SkyLink(const SkyLink&) = delete;
    SkyLink& operator=(const SkyLink&) = delete;

    // Re-tests the connector and, when it stays, moves and stretches it to the ends.
    void UpdatePose(Building& building, bool instant);
    // Shows the connector when every rule holds (true when it was made now); otherwise retracts it.
    bool UpdateConnector(Building& building, bool instant);
    // Retracts the connector towards the end that is not `building`; false when there was none.
    bool RemoveConnector(Building& building);
    // Leaves both ends' lists, then retracts the connector.
    void Unlink(Building& building);

    [[nodiscard]] float GetHorizontalDistance() const;
    [[nodiscard]] Engine::Vector3 GetMidpoint() const;
    [[nodiscard]] Engine::Quaternion GetRotation() const;
    [[nodiscard]] bool IsInRange() const;
    [[nodiscard]] bool MeetsHeights() const;

    // Null once that building is gone.
    [[nodiscard]] Building* a() const { return first.get(); }
    [[nodiscard]] Building* b() const { return second.get(); }
    // Null without one.
    [[nodiscard]] const SkyLinkDefinition* definition() const { return bridge.get(); }
    [[nodiscard]] bool hasDefinition() const { return bridge != nullptr; }
    [[nodiscard]] Camera::SpawnedMarker* connector() const;

private:
    friend class SkyLinkManager; // keeps `slot`

    void LeaveList(Building* end);

    Engine::Ref<Building> first;
    Engine::Ref<Building> second;
    std::shared_ptr<const SkyLinkDefinition> bridge;
    SkyLinkManager* manager; // owns this link
    Engine::Ref<Camera::SpawnedMarker> marker;
    std::size_t slot = 0; // where the manager keeps the link
};

} // namespace Ostrane::Kavi7::City
