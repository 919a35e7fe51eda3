#pragma once

#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/ICityView.h"
#include "Ostrane.Kavi7/editing/ITimelapseCity.h"
#include "Ostrane.Kavi7/editing/SocketOptions.h"
#include "engine/core/Ref.h"

namespace Ostrane::Kavi7::City {
class WorldGrid;
}

namespace Ostrane::Kavi7::Editing {

// Editing's view of the world grid: what the commands change, what the pointer classifies, what the
// timelapse moves. Holds the grid weakly: once the grid is destroyed IsAvailable is false, and the
// calls the commands make without checking throw Engine::NullReferenceException (which the history
// logs) rather than touch a dead grid.
//
// Heights and the brush's effects on buildings go to the grid, which hands them to the building's
// height controller and radius effects (logging an error for a building without them). Part options
// reach the components on the part's socket; the timelapse sees no heights yet.
class WorldGridEditing final : public ICityEditor, public ICityView, public ITimelapseCity {
public:
    explicit WorldGridEditing(City::WorldGrid& grid);

    // ICityEditor
    [[nodiscard]] bool IsAvailable() const override;
    void SpawnPart(const std::shared_ptr<City::PlacedItemRecord>& record, bool loading) override;
    void RemovePart(const std::shared_ptr<City::PlacedItemRecord>& record, bool demolished) override;
    void SpawnBuilding(const std::shared_ptr<City::BuildingRecord>& record, const PartRecords* parts,
                       bool loading) override;
    void RemoveBuilding(const std::shared_ptr<City::BuildingRecord>& record, const PartRecords* parts) override;
    [[nodiscard]] PartRecords GetPartRecordsOfBuilding(const Engine::Guid& building) const override;
    void SetBuildingHeight(const Engine::Guid& building, float value, bool instant) override;
    void RotateBuilding(const Engine::Guid& building, float degrees) override;
    void MoveBuilding(const Engine::Guid& building, Engine::Vector3 position) override;
    bool AffectCellsAroundPoints(std::span<const Engine::Vector3> positions, float radius,
                                 float transitionTime) override;
    bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3> positions, float radius,
                                    float transitionTime) override;
    void ApplyEffectAtPositions(const Engine::Guid& building, std::span<const Engine::Vector3> positions, float radius,
                                float transitionTime) override;
    void ApplyEffectAtPositionsAlt(const Engine::Guid& building, std::span<const Engine::Vector3> positions,
                                   float radius, float transitionTime) override;
    [[nodiscard]] IPartOptions& GetPart(const Engine::Guid& part) override;

    // ICityView
    [[nodiscard]] CityObjectKinds Classify(const Engine::GameObject* object) const override;
    void UpdateHoverHighlight(const PointerHit& hit) override;

    // ITimelapseCity
    [[nodiscard]] std::vector<IBuildingHeight*> BuildingHeights() override;
    void SetCameraInputLocked(bool locked) override;

private:
    [[nodiscard]] City::WorldGrid& Grid() const;
    void RequireBuilding(const Engine::Guid& building) const;

    Engine::Ref<City::WorldGrid> grid;
    SocketOptions partOptions; // of the part GetPart found last
};

} // namespace Ostrane::Kavi7::Editing
