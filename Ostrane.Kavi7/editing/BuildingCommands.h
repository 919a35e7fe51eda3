/*
 * Declares undoable building edits that are made through their nested factories: the caller
 * supplies the values of one edit, and the services named in Dependencies are injected. Placing
 * and removing share ownership of the building's record, from which it can be spawned again. The
 * other commands hold only a Guid, and so no pointer that a removal could leave dangling.
 */
#pragma once

#include <memory>

#include "Ostrane.Kavi7/editing/CityCommand.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/core/Guid.h"
#include "engine/di/Inject.h"
#include "engine/di/PlaceholderFactory.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {
// A forward declaration is enough, as the commands only store a shared_ptr to the record.
struct BuildingRecord;
}

namespace Ostrane::Kavi7::App {
class IStatsTracker;
}

namespace Ostrane::Kavi7::Editing {

// Places a building; the buildings statistic counts its first run only.
class PlaceBuildingCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor, App::IStatsTracker>;
    // The last template argument is the product; those before it are what Create takes.
    class Factory : public Engine::PlaceholderFactory<std::shared_ptr<City::BuildingRecord>, PlaceBuildingCommand> {};

    PlaceBuildingCommand(ICityEditor& city, App::IStatsTracker& stats, std::shared_ptr<City::BuildingRecord> record);
    void Execute() override;
    void Undo() override;

private:
    App::IStatsTracker* stats;
    std::shared_ptr<City::BuildingRecord> record;
    // Set by the first Execute and not reset by Undo.
    bool counted = false;
};

// Removes a building with the parts mounted on it; undo brings back the same part records.
class RemoveBuildingCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<std::shared_ptr<City::BuildingRecord>, RemoveBuildingCommand> {};

    RemoveBuildingCommand(ICityEditor& city, std::shared_ptr<City::BuildingRecord> record);
    void Execute() override;
    void Undo() override;

private:
    // Shared ownership keeps the record alive while the building itself is gone.
    std::shared_ptr<City::BuildingRecord> record;
    // Empty until Execute fills it just before the removal.
    PartRecords removedParts;
};

// The caller must pass the height from before the edit, because Execute does not read it from the
// building.
class SetBuildingHeightCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<Engine::Guid, float, float, SetBuildingHeightCommand> {};

    SetBuildingHeightCommand(ICityEditor& city, Engine::Guid building, float oldHeight, float newHeight);
    void Execute() override;
    void Undo() override;

private:
    Engine::Guid building;
    float oldHeight;
    float newHeight;
};

// Old angle first, then new: both are floats, so swapping them compiles and makes Execute and Undo
// trade places.
class RotateBuildingCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<Engine::Guid, float, float, RotateBuildingCommand> {};

    RotateBuildingCommand(ICityEditor& city, Engine::Guid building, float oldAngle, float newAngle);
    void Execute() override;
    void Undo() override;

private:
    Engine::Guid building;
    float oldAngle;
    float newAngle;
};

// Keeps two full positions instead of an offset, so Undo returns to the exact old point without
// rounding drift.
class MoveBuildingCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory
        : public Engine::PlaceholderFactory<Engine::Guid, Engine::Vector3, Engine::Vector3, MoveBuildingCommand> {};

    MoveBuildingCommand(ICityEditor& city, Engine::Guid building, Engine::Vector3 oldPosition,
                        Engine::Vector3 newPosition);
    void Execute() override;
    void Undo() override;

private:
    Engine::Guid building;
    Engine::Vector3 oldPosition;
    Engine::Vector3 newPosition;
};

} // namespace Ostrane::Kavi7::Editing
