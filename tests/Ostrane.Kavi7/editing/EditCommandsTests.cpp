/*
 * Checks the editing commands end to end: the container's factories create them, the real
 * CommandHistory runs them, and a fake city logs the calls it receives. Most tests go through
 * ExecuteUndoRedo, which splits that log into one part per step, so an expected value reads as
 * execute, undo, redo. The city, save and statistics objects belong to the fixture and are bound
 * into the container before it starts. The last two tests cover a city that is unavailable and a
 * part the city does not hold, which the history treats differently.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "Ostrane.Kavi7/editing/PartCommands.h"
#include "Ostrane.Kavi7/editing/PositionCommands.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityEditor.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// The editing scene's bindings over a logging city: commands come from their factories and run through
// the real history.
class EditCommandsTest : public ::testing::Test {
protected:
    // The fixture's own objects are bound first, then the editing bindings that build on them, and
    // the history is resolved only once the container has started. Commands therefore reach the
    // fake city through ICityEditor.
    void SetUp() override {
        container.BindInstance<App::ISaveService>(save);
        container.BindInstance<App::IStatsTracker>(stats);
        container.BindInstance<ICityEditor>(city);
        InstallEditingBindings(container);
        container.Start();
        history = &container.Resolve<CommandHistory>();
    }

    // The factory type selects the command, and the arguments go unchanged to its Create, so their
    // order is that of the command's own factory.
    template <class Factory, class... Args>
    void Run(Args&&... args) {
        history->Execute(container.Resolve<Factory>().Create(std::forward<Args>(args)...));
    }

    static std::shared_ptr<City::BuildingRecord> Building() { return Fakes::MakeBuildingRecord(); }
    // The default empty parent makes a part that belongs to no building.
    static std::shared_ptr<City::PlacedItemRecord> Part(Engine::Guid parent = Engine::Guid::Empty) {
        return Fakes::MakePartRecord(parent);
    }
    // Executes, undoes and redoes, and gives the city's calls of each step.
    template <class Factory, class... Args>
    std::vector<Log> ExecuteUndoRedo(Args&&... args) {
        // The log is cleared before each step, so steps[0] holds the execute calls, steps[1] the
        // undo calls and steps[2] the redo calls. The command ends up redone, leaving one more
        // entry on the undo stack.
        std::vector<Log> steps;
        city.log.clear();
        Run<Factory>(std::forward<Args>(args)...);
        steps.push_back(city.log);
        city.log.clear();
        history->Undo();
        steps.push_back(city.log);
        city.log.clear();
        history->Redo();
        steps.push_back(city.log);
        return steps;
    }

    Fakes::FakeSaveService save;
    // Built from save.profile, so save has to be declared first. The container comes after the
    // objects bound into it and is therefore destroyed before them.
    App::PlayStatistics stats{save.profile};
    Fakes::FakeCityEditor city;
    Engine::DiContainer container;
    CommandHistory* history = nullptr;
};

// The city spawns twice, on execute and on redo, yet the statistic stays at 1.
TEST_F(EditCommandsTest, PlacingAPartOrBuildingCountsItsStatisticOnceAcrossRedos) {
    EXPECT_EQ(ExecuteUndoRedo<PlacePartCommand::Factory>(Part()),
              (std::vector<Log>{{"spawnPart"}, {"removePart"}, {"spawnPart"}}));
    EXPECT_EQ(stats.PartsPlaced(), 1);
    EXPECT_EQ(ExecuteUndoRedo<PlaceBuildingCommand::Factory>(Building()),
              (std::vector<Log>{{"spawnBuilding(0)"}, {"removeBuilding(0)"}, {"spawnBuilding(0)"}}));
    EXPECT_EQ(stats.BuildingsPlaced(), 1);
}

TEST_F(EditCommandsTest, BuildingEditsApplyTheNewValueAndUndoTheOld) {
    const auto building = Building();
    Run<PlaceBuildingCommand::Factory>(building);
    const Engine::Guid id = building->id;
    EXPECT_EQ(ExecuteUndoRedo<SetBuildingHeightCommand::Factory>(id, 1.5f, 4.0f),
              (std::vector<Log>{{"height(4,instant)"}, {"height(1.5,instant)"}, {"height(4,instant)"}}));
    EXPECT_EQ(ExecuteUndoRedo<RotateBuildingCommand::Factory>(id, 10.0f, 55.0f),
              (std::vector<Log>{{"rotateBuilding(55)"}, {"rotateBuilding(10)"}, {"rotateBuilding(55)"}}));
    EXPECT_EQ(ExecuteUndoRedo<MoveBuildingCommand::Factory>(id, Engine::Vector3{1, 0, 1}, Engine::Vector3{5, 0, 6}),
              (std::vector<Log>{{"move(5,0,6)"}, {"move(1,0,1)"}, {"move(5,0,6)"}}));
}

TEST_F(EditCommandsTest, RemovingABuildingTakesItsPartsAndUndoBringsBackTheSameRecords) {
    const auto building = Building();
    Run<PlaceBuildingCommand::Factory>(building);
    // Keeps the original pointers, so the final loop can check that undo restored the very same
    // record objects and not equal copies.
    std::vector<std::shared_ptr<City::PlacedItemRecord>> mounted;
    for (int i = 0; i < 3; ++i) {
        mounted.push_back(Part(building->id));
        Run<PlacePartCommand::Factory>(mounted.back());
    }
    Run<PlacePartCommand::Factory>(Part()); // a part elsewhere stays
    Run<RemoveBuildingCommand::Factory>(building);
    // Four parts were placed and three name the building as parent, so only the unattached one is
    // left.
    EXPECT_EQ(city.parts.size(), 1u);
    history->Undo();
    EXPECT_EQ(city.log.back(), "spawnBuilding(3)");
    for (const auto& part : mounted) {
        EXPECT_EQ(city.parts.at(part->id), part);
    }
}

// A building's positions arrive as effect calls and those under the empty id, the ground, as cells
// calls. The logged numbers are position count, radius and transition time: painting takes 1 on
// the first run and 0.3 on undo and redo. Undo uses the Alt form of the same call.
TEST_F(EditCommandsTest, StrokesWalkTheirTargetsInFirstTouchOrderWithTheirTransitionTimes) {
    const Engine::Guid building = Engine::Guid::NewGuid();
    PositionsById stroke;
    stroke.Add(building, {{{1, 0, 1}, 0.5f}});
    stroke.Add(Engine::Guid::Empty, {{{2, 0, 2}, 0.5f}, {{3, 0, 3}, 0.5f}});
    EXPECT_EQ(ExecuteUndoRedo<PaintPositionsCommand::Factory>(stroke),
              (std::vector<Log>{{"effect(1,0.5,1)", "cells(2,0.5,1)"},
                                {"effectAlt(1,0.5,0.3)", "cellsAlt(2,0.5,0.3)"},
                                {"effect(1,0.5,0.3)", "cells(2,0.5,0.3)"}}));
    // Erasing a building's effects is always quick; the ground animates on the first run.
    PositionsById erase;
    // Erasing swaps the two forms, so execute and redo log the Alt calls and undo the plain ones.
    erase.Add(building, {{{1, 0, 1}, 2.0f}});
    erase.Add(Engine::Guid::Empty, {{{2, 0, 2}, 2.0f}, {{3, 0, 3}, 2.0f}});
    EXPECT_EQ(ExecuteUndoRedo<ErasePositionsCommand::Factory>(erase),
              (std::vector<Log>{{"effectAlt(1,2,0.3)", "cellsAlt(2,2,1)"},
                                {"effect(1,2,0.3)", "cells(2,2,0.3)"},
                                {"effectAlt(1,2,0.3)", "cellsAlt(2,2,0.3)"}}));
}

// A brush halved mid-stroke: every step reaches each position with the radius it was brushed with, in
// stroke order, so undo and redo touch what the live stroke touched.
TEST_F(EditCommandsTest, StrokesReplayEachPositionWithItsOwnRadius) {
    const Engine::Guid building = Engine::Guid::NewGuid();
    PositionsById stroke;
    // Only neighbouring positions with equal radii share a call. The ground radii 0.5, 0.5, 0.25,
    // 0.5 give runs of 2, 1 and 1, because joining the last 0.5 to the first two would break
    // stroke order. The ground is added first here, so its calls come before the building's.
    stroke.Add(Engine::Guid::Empty, {{{1, 0, 1}, 0.5f}, {{2, 0, 2}, 0.5f}, {{3, 0, 3}, 0.25f}, {{4, 0, 4}, 0.5f}});
    stroke.Add(building, {{{1, 0, 1}, 0.25f}, {{1, 0, 2}, 0.5f}});
    const Log paint{"cells(2,0.5,1)", "cells(1,0.25,1)", "cells(1,0.5,1)", "effect(1,0.25,1)", "effect(1,0.5,1)"};
    // Undo walks the runs in the same forward order as the stroke, not in reverse.
    const Log paintUndo{"cellsAlt(2,0.5,0.3)", "cellsAlt(1,0.25,0.3)", "cellsAlt(1,0.5,0.3)", "effectAlt(1,0.25,0.3)",
                        "effectAlt(1,0.5,0.3)"};
    const Log paintRedo{"cells(2,0.5,0.3)", "cells(1,0.25,0.3)", "cells(1,0.5,0.3)", "effect(1,0.25,0.3)",
                        "effect(1,0.5,0.3)"};
    EXPECT_EQ(ExecuteUndoRedo<PaintPositionsCommand::Factory>(stroke), (std::vector<Log>{paint, paintUndo, paintRedo}));
    const std::vector<Log> erase = ExecuteUndoRedo<ErasePositionsCommand::Factory>(stroke);
    EXPECT_EQ(erase[0], (Log{"cellsAlt(2,0.5,1)", "cellsAlt(1,0.25,1)", "cellsAlt(1,0.5,1)", "effectAlt(1,0.25,0.3)",
                             "effectAlt(1,0.5,0.3)"}));
    EXPECT_EQ(erase[1], (Log{"cells(2,0.5,0.3)", "cells(1,0.25,0.3)", "cells(1,0.5,0.3)", "effect(1,0.25,0.3)",
                             "effect(1,0.5,0.3)"}));
}

// The material, child, toggle and text factories take the new value first and the old one second,
// while RotateObjectCommand takes the old angle first. Swapping them would still compile, since
// both values have the same type.
TEST_F(EditCommandsTest, OptionCommandsApplyNewThenOldAndMaterialsFadeOnlyForward) {
    const auto part = Part();
    // The part has to be in the city before it is edited; an edit of a part that was never placed
    // fails.
    Run<PlacePartCommand::Factory>(part);
    City::MaterialEntry stone;
    stone.name = "stone";
    City::MaterialEntry wood;
    wood.name = "wood";
    EXPECT_EQ(
        ExecuteUndoRedo<ApplyMaterialOptionCommand::Factory>(part, stone, wood),
        (std::vector<Log>{{"material(stone,fade,0.5)"}, {"material(wood,instant,0.5)"}, {"material(stone,fade,0.5)"}}));
    EXPECT_EQ(ExecuteUndoRedo<ApplyChildOptionCommand::Factory>(part, std::string("b"), std::string("a")),
              (std::vector<Log>{{"child(b)"}, {"child(a)"}, {"child(b)"}}));
    EXPECT_EQ(ExecuteUndoRedo<ApplyToggleOptionCommand::Factory>(part, std::string("on"), std::string("off")),
              (std::vector<Log>{{"toggle(on)"}, {"toggle(off)"}, {"toggle(on)"}}));
    EXPECT_EQ(ExecuteUndoRedo<ApplyTextOptionCommand::Factory>(part, std::string("Quay"), std::string("Mill")),
              (std::vector<Log>{{"text(Quay)"}, {"text(Mill)"}, {"text(Quay)"}}));
    EXPECT_EQ(ExecuteUndoRedo<RotateObjectCommand::Factory>(part, 0.0f, 90.0f),
              (std::vector<Log>{{"rotate(90)"}, {"rotate(0)"}, {"rotate(90)"}}));
    // A part without the component is left alone, and the edit still counts as done.
    city.options.rotatable = false;
    EXPECT_EQ(ExecuteUndoRedo<RotateObjectCommand::Factory>(part, 0.0f, 45.0f), (std::vector<Log>{{}, {}, {}}));
    // One placement, four option edits and two rotations make seven, including the rotation that
    // made no city call.
    EXPECT_EQ(history->UndoCount(), 7);
}

// An unavailable city is not an error: the command completes, so it goes on the undo stack and the
// placement is counted although nothing was spawned.
TEST_F(EditCommandsTest, WithTheCityGoneTheEditIsSkippedWithOneLineAndStillRecorded) {
    city.available = false;
    Engine::LogCapture capture;
    Run<PlacePartCommand::Factory>(Part());
    EXPECT_TRUE(city.log.empty());
    EXPECT_EQ(capture.Count(Engine::LogType::Log), 1u);
    EXPECT_EQ(history->UndoCount(), 1);
    EXPECT_EQ(stats.PartsPlaced(), 1);
}

// An edit naming a part the city no longer holds fails in the city's lookup; the history logs it and
// keeps both stacks as they were, so undo and the city stay in step.
TEST_F(EditCommandsTest, AnEditOfAnUnknownPartIsLoggedAndNotRecorded) {
    Engine::LogCapture capture;
    // This part was never placed, so the rotation fails and nothing is recorded.
    Run<RotateObjectCommand::Factory>(Part(), 0.0f, 90.0f);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(history->UndoCount(), 0);
    const auto part = Part();
    Run<PlacePartCommand::Factory>(part);
    Run<RotateObjectCommand::Factory>(part, 0.0f, 90.0f);
    city.parts.clear(); // removed behind the history's back
    history->Undo();
    // The capture spans the whole test, so 2 means one further error from the undo.
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 2u);
    // The placement and the rotation both remain, since the failed undo put the rotation back.
    EXPECT_EQ(history->UndoCount(), 2);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
