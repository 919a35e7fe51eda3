/*
 * Declares the two opposite edits of a city's parts, placing and removing, as commands that can be
 * undone. Each is made through its factory from the part's record alone; the services are named in
 * Dependencies.
 */
#pragma once

#include <memory>

#include "Ostrane.Kavi7/editing/CityCommand.h"
#include "engine/di/Inject.h"
#include "engine/di/PlaceholderFactory.h"

namespace Ostrane::Kavi7::City {
struct PlacedItemRecord;
}

namespace Ostrane::Kavi7::App {
class IStatsTracker;
}

namespace Ostrane::Kavi7::Editing {

// Places a part; the parts statistic counts its first run only, not redos.
class PlacePartCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor, App::IStatsTracker>;
    class Factory : public Engine::PlaceholderFactory<std::shared_ptr<City::PlacedItemRecord>, PlacePartCommand> {};

    PlacePartCommand(ICityEditor& city, App::IStatsTracker& stats, std::shared_ptr<City::PlacedItemRecord> record);
    void Execute() override;
    void Undo() override;

private:
    // Kept as a plain pointer to the constructor's reference, so the tracker must outlive the
    // command.
    App::IStatsTracker* stats;
    std::shared_ptr<City::PlacedItemRecord> record;
    bool counted = false;
};

class RemovePartCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<std::shared_ptr<City::PlacedItemRecord>, RemovePartCommand> {};

    RemovePartCommand(ICityEditor& city, std::shared_ptr<City::PlacedItemRecord> record);
    void Execute() override;
    void Undo() override;

private:
    // Keeps the record alive after the removal, because Undo spawns the part from it.
    std::shared_ptr<City::PlacedItemRecord> record;
};

} // namespace Ostrane::Kavi7::Editing
