#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {
struct BuildingRecord;
struct MaterialEntry;
struct PlacedItemRecord;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

using PartRecords = std::vector<std::shared_ptr<City::PlacedItemRecord>>;

// The option components of one placed part, as the edit commands change them. Each call returns
// false when the part has no such component (the command then skips it).
class IPartOptions {
public:
    virtual ~IPartOptions() = default;
    virtual bool SetRotation(float degrees) = 0;
    virtual bool ApplyMaterial(const City::MaterialEntry& choice, bool instant, float durationScale) = 0;
    virtual bool ApplyChildVariant(const std::string& choice) = 0;
    virtual bool ApplyToggle(const std::string& choice) = 0;
    // The label text, without the label's prefix.
    virtual bool ApplyText(const std::string& text) = 0;
};

// The world grid's editing operations, which are the only way edit commands change the city. The world
// grid implements them (through its adapter); identifiers it does not hold throw
// Engine::KeyNotFoundException, as the grid's registry does.
class ICityEditor {
public:
    virtual ~ICityEditor() = default;

    // False once the grid's scene object is gone (the scene is closing); commands then skip their edit.
    [[nodiscard]] virtual bool IsAvailable() const = 0;

    virtual void SpawnPart(const std::shared_ptr<City::PlacedItemRecord>& record, bool loading) = 0;
    virtual void RemovePart(const std::shared_ptr<City::PlacedItemRecord>& record, bool demolished) = 0;
    // `parts` may be null.
    virtual void SpawnBuilding(const std::shared_ptr<City::BuildingRecord>& record, const PartRecords* parts,
                               bool loading) = 0;
    virtual void RemoveBuilding(const std::shared_ptr<City::BuildingRecord>& record, const PartRecords* parts) = 0;
    [[nodiscard]] virtual PartRecords GetPartRecordsOfBuilding(const Engine::Guid& building) const = 0;
    virtual void SetBuildingHeight(const Engine::Guid& building, float value, bool instant) = 0;
    virtual void RotateBuilding(const Engine::Guid& building, float degrees) = 0;
    virtual void MoveBuilding(const Engine::Guid& building, Engine::Vector3 position) = 0;

    // Fill (or, Alt, clear) the ground cells around each position.
    virtual bool AffectCellsAroundPoints(std::span<const Engine::Vector3> positions, float radius,
                                         float transitionTime) = 0;
    virtual bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3> positions, float radius,
                                            float transitionTime) = 0;
    // The same for the radius effects of one building (a building without any logs and is skipped).
    virtual void ApplyEffectAtPositions(const Engine::Guid& building, std::span<const Engine::Vector3> positions,
                                        float radius, float transitionTime) = 0;
    virtual void ApplyEffectAtPositionsAlt(const Engine::Guid& building, std::span<const Engine::Vector3> positions,
                                           float radius, float transitionTime) = 0;

    // The options of a registered part; valid until the part is removed.
    [[nodiscard]] virtual IPartOptions& GetPart(const Engine::Guid& part) = 0;
};

} // namespace Ostrane::Kavi7::Editing
