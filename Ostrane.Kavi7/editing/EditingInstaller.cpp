/*
 * Registers the undo history and one factory for each kind of edit command with the dependency
 * container. Tools ask a factory for a command, giving the values known only at that moment, and
 * hand the command to the history to run.
 */
#include "Ostrane.Kavi7/editing/EditingInstaller.h"

#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "Ostrane.Kavi7/editing/PartCommands.h"
#include "Ostrane.Kavi7/editing/PositionCommands.h"
#include "Ostrane.Kavi7/editing/UnlockContentCommand.h"
#include "Ostrane.Kavi7/screens/IToastNotifier.h"
#include "engine/di/DiContainer.h"
#include "engine/di/PlaceholderFactory.h"

namespace Ostrane::Kavi7::Editing {

// In each factory binding the leading types are the values given at creation, followed by the
// command and its factory type. The container supplies the command's other dependencies.
void InstallEditingBindings(Engine::DiContainer& container) {
    // A single instance, so the tools of the scene share the same undo and redo stacks; it is
    // created without waiting for a first request.
    container.Bind<CommandHistory>().AsSingle().NonLazy();
    container.BindFactory<std::shared_ptr<City::PlacedItemRecord>, PlacePartCommand, PlacePartCommand::Factory>();
    container.BindFactory<std::shared_ptr<City::PlacedItemRecord>, RemovePartCommand, RemovePartCommand::Factory>();
    container.BindFactory<std::shared_ptr<City::BuildingRecord>, PlaceBuildingCommand, PlaceBuildingCommand::Factory>();
    container
        .BindFactory<std::shared_ptr<City::BuildingRecord>, RemoveBuildingCommand, RemoveBuildingCommand::Factory>();
    container.BindFactory<PositionsById, PaintPositionsCommand, PaintPositionsCommand::Factory>();
    container.BindFactory<PositionsById, ErasePositionsCommand, ErasePositionsCommand::Factory>();
    // Both values are plain floats, so the compiler cannot catch a caller that swaps them. The
    // same holds for the other bindings that take two values of one type.
    container.BindFactory<Engine::Guid, float, float, SetBuildingHeightCommand, SetBuildingHeightCommand::Factory>();
    container.BindFactory<Engine::Guid, float, float, RotateBuildingCommand, RotateBuildingCommand::Factory>();
    container.BindFactory<Engine::Guid, Engine::Vector3, Engine::Vector3, MoveBuildingCommand,
                          MoveBuildingCommand::Factory>();
    // The content is passed as const, so the command cannot change it through this pointer.
    container
        .BindFactory<std::shared_ptr<const IUnlockable>, bool, UnlockContentCommand, UnlockContentCommand::Factory>();
    container.BindFactory<PartRecord, City::MaterialEntry, City::MaterialEntry, ApplyMaterialOptionCommand,
                          ApplyMaterialOptionCommand::Factory>();
    container.BindFactory<PartRecord, float, float, RotateObjectCommand, RotateObjectCommand::Factory>();
    // This binding and the next two take identical parameters; only the command and factory types
    // tell them apart, so each command needs a factory type of its own.
    container
        .BindFactory<PartRecord, std::string, std::string, ApplyChildOptionCommand, ApplyChildOptionCommand::Factory>();
    container.BindFactory<PartRecord, std::string, std::string, ApplyToggleOptionCommand,
                          ApplyToggleOptionCommand::Factory>();
    container
        .BindFactory<PartRecord, std::string, std::string, ApplyTextOptionCommand, ApplyTextOptionCommand::Factory>();
}

} // namespace Ostrane::Kavi7::Editing
