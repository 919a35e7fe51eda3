/*
 * Pairs each building edit with its inverse, both sent through the city editor: spawning against
 * removing, and for height, angle and position the new value against the old one. Execute can run
 * again after Undo, so what a command needs for either direction stays in its fields. Undo
 * presumes that Execute ran before it.
 */
#include "Ostrane.Kavi7/editing/BuildingCommands.h"

#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"

namespace Ostrane::Kavi7::Editing {

PlaceBuildingCommand::PlaceBuildingCommand(ICityEditor& city, App::IStatsTracker& stats,
                                           std::shared_ptr<City::BuildingRecord> record)
    : CityCommand(city), stats(&stats), record(std::move(record)) {}

void PlaceBuildingCommand::Execute() {
    // Undo leaves counted set, so placing, undoing and placing again adds one to the statistic,
    // not two.
    if (!counted) {
        stats->AddBuildingPlaced();
        counted = true;
    }
    if (CityAvailable()) {
        city->SpawnBuilding(record, nullptr, false);
    }
    MarkExecuted();
}

void PlaceBuildingCommand::Undo() {
    city->RemoveBuilding(record, nullptr);
}

RemoveBuildingCommand::RemoveBuildingCommand(ICityEditor& city, std::shared_ptr<City::BuildingRecord> record)
    : CityCommand(city), record(std::move(record)) {}

void RemoveBuildingCommand::Execute() {
    if (CityAvailable()) {
        // Has to be read before the removal, while the parts are still there. Each run replaces
        // the list, so parts mounted since the last undo are included.
        removedParts = city->GetPartRecordsOfBuilding(record->id);
        city->RemoveBuilding(record, &removedParts);
    }
    MarkExecuted();
}

void RemoveBuildingCommand::Undo() {
    city->SpawnBuilding(record, &removedParts, false);
}

SetBuildingHeightCommand::SetBuildingHeightCommand(ICityEditor& city, Engine::Guid building, float oldHeight,
                                                   float newHeight)
    : CityCommand(city), building(building), oldHeight(oldHeight), newHeight(newHeight) {}

void SetBuildingHeightCommand::Execute() {
    city->SetBuildingHeight(building, newHeight, true);
    MarkExecuted();
}

void SetBuildingHeightCommand::Undo() {
    city->SetBuildingHeight(building, oldHeight, true);
}

RotateBuildingCommand::RotateBuildingCommand(ICityEditor& city, Engine::Guid building, float oldAngle, float newAngle)
    : CityCommand(city), building(building), oldAngle(oldAngle), newAngle(newAngle) {}

void RotateBuildingCommand::Execute() {
    // Passes the target angle, not a difference: from 30 to 90, Execute gives 90 and Undo gives
    // 30, so repeats do not add up.
    city->RotateBuilding(building, newAngle);
    MarkExecuted();
}

void RotateBuildingCommand::Undo() {
    city->RotateBuilding(building, oldAngle);
}

MoveBuildingCommand::MoveBuildingCommand(ICityEditor& city, Engine::Guid building, Engine::Vector3 oldPosition,
                                         Engine::Vector3 newPosition)
    : CityCommand(city), building(building), oldPosition(oldPosition), newPosition(newPosition) {}

void MoveBuildingCommand::Execute() {
    city->MoveBuilding(building, newPosition);
    MarkExecuted();
}

void MoveBuildingCommand::Undo() {
    city->MoveBuilding(building, oldPosition);
}

} // namespace Ostrane::Kavi7::Editing
