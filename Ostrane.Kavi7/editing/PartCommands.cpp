/*
 * Adds a part to the city or takes it out, with each command's Undo making the call that the
 * other's Execute makes. Both directions use the one shared record, so a part comes back from the
 * record it was placed with.
 */
#include "Ostrane.Kavi7/editing/PartCommands.h"

#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"

namespace Ostrane::Kavi7::Editing {

PlacePartCommand::PlacePartCommand(ICityEditor& city, App::IStatsTracker& stats,
                                   std::shared_ptr<City::PlacedItemRecord> record)
    : CityCommand(city), stats(&stats), record(std::move(record)) {}

void PlacePartCommand::Execute() {
    // Undo leaves the flag set, so place, undo and redo add one to the statistic, not two.
    if (!counted) {
        stats->AddPartPlaced();
        counted = true;
    }
    if (CityAvailable()) {
        city->SpawnPart(record, false);
    }
    MarkExecuted();
}

void PlacePartCommand::Undo() {
    city->RemovePart(record, false);
}

RemovePartCommand::RemovePartCommand(ICityEditor& city, std::shared_ptr<City::PlacedItemRecord> record)
    : CityCommand(city), record(std::move(record)) {}

void RemovePartCommand::Execute() {
    if (CityAvailable()) {
        city->RemovePart(record, false);
    }
    MarkExecuted();
}

void RemovePartCommand::Undo() {
    city->SpawnPart(record, false);
}

} // namespace Ostrane::Kavi7::Editing
