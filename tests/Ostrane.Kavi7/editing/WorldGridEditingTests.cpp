/*
 * Exercises the adapter through which editing commands reach a world grid, against a started city
 * rig of 8 by 8. Records are made by the rig, spawned through the grid or the adapter, and the
 * outcome is read from the grid's registries, the record or the log. Three kinds of failure are
 * kept apart: an unknown id throws a key error, a building without the needed component logs and
 * goes on, and a destroyed grid throws a null reference error.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/ICameraInputLock.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/WorldGridEditing.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Both a behaviour and a camera lock, because the rig reference is typed as a plain behaviour and
// the adapter has to find the lock interface on it.
class LockableRig final : public Engine::Behaviour, public Camera::ICameraInputLock {
public:
    void SetInputLocked(bool value) override { locked = value; }
    bool InputLocked() const override { return locked; }
    bool locked = false;
};

class WorldGridEditingTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the adapter is bound to the grid before the rig
    // is started.
    WorldGridEditingTest() { rig.Start("editing-adapter"); }

    // Must stay declared before `city`, whose initializer dereferences the rig's grid.
    Fakes::CityRig rig{"editing-adapter", 8, 8};
    WorldGridEditing city{*rig.grid};
};

TEST_F(WorldGridEditingTest, ClassifiesTheGroundBuildingsAndMountedOrLooseParts) {
    const auto house = rig.NewBuilding("meadow", {3, 0, 3});
    City::Building* building = rig.grid->SpawnBuilding(house, {}, false);
    // Passing the house as parent is what makes this part mounted; the lamp below is made without
    // one.
    City::BuildingPart* mounted = rig.grid->SpawnPart(rig.NewPart("bench", {3, 0, 3}, house.get()), false);
    City::BuildingPart* loose = rig.grid->SpawnPart(rig.NewPart("lamp", {5, 0, 5}), false);
    struct Case {
        const char* what;
        const Engine::GameObject* object;
        bool ground, part, mountedPart, isBuilding;
    };
    // The flags follow the order ground, part, mounted part, building. A mounted part sets two of
    // them, since having a parent comes on top of being a part, and a null object sets none.
    for (const Case& c : {Case{"ground", rig.world, true, false, false, false},
                          Case{"building", &building->gameObject(), false, false, false, true},
                          Case{"mounted part", &mounted->gameObject(), false, true, true, false},
                          Case{"loose part", &loose->gameObject(), false, true, false, false},
                          Case{"nothing", nullptr, false, false, false, false}}) {
        SCOPED_TRACE(c.what);
        const CityObjectKinds kinds = city.Classify(c.object);
        EXPECT_EQ(kinds.ground, c.ground);
        EXPECT_EQ(kinds.part, c.part);
        EXPECT_EQ(kinds.partHasParent, c.mountedPart);
        EXPECT_EQ(kinds.building, c.isBuilding);
    }
}

TEST_F(WorldGridEditingTest, EditsReachTheRegistryAndUnknownIdsFailAsThere) {
    const auto house = rig.NewBuilding("meadow", {3, 0, 3});
    city.SpawnBuilding(house, nullptr, false);
    const auto part = rig.NewPart("bench", {3, 0, 3}, house.get());
    city.SpawnPart(part, false);
    EXPECT_EQ(city.GetPartRecordsOfBuilding(house->id), (PartRecords{part}));
    // The list is taken while the building still exists and handed to the removal, which then
    // clears the part together with the building.
    const PartRecords parts = city.GetPartRecordsOfBuilding(house->id);
    city.RemoveBuilding(house, &parts);
    EXPECT_EQ(rig.grid->buildings().Count(), 0);
    EXPECT_EQ(rig.grid->parts().Count(), 0);
    const Engine::Guid unknown = Engine::Guid::NewGuid();
    EXPECT_THROW(city.MoveBuilding(unknown, {1, 0, 1}), Engine::KeyNotFoundException);
    EXPECT_THROW(city.SetBuildingHeight(unknown, 2.0f, true), Engine::KeyNotFoundException);
    EXPECT_THROW(city.ApplyEffectAtPositions(unknown, {}, 1.0f, 1.0f), Engine::KeyNotFoundException);
    EXPECT_THROW((void)city.GetPart(unknown), Engine::KeyNotFoundException);
}

// The rig's buildings have no height controller and no radius effects: the grid says so for each call.
TEST_F(WorldGridEditingTest, WhatABuildingLacksIsLoggedAndSkipped) {
    const auto house = rig.NewBuilding("meadow", {3, 0, 3});
    city.SpawnBuilding(house, nullptr, false);
    const auto part = rig.NewPart("bench", {3, 0, 3}, house.get());
    city.SpawnPart(part, false);
    Engine::LogCapture capture;
    city.SetBuildingHeight(house->id, 2.0f, true);
    const std::vector<Engine::Vector3> points{{3, 0, 3}};
    city.ApplyEffectAtPositions(house->id, points, 1.0f, 1.0f);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 2u);
    // The record keeps its old height, so a skipped edit leaves no half-applied value behind.
    EXPECT_EQ(house->heightValue, 0.0f);
    // The part exists, so looking it up succeeds; the missing ability shows as a false result, not
    // as an exception.
    EXPECT_FALSE(city.GetPart(part->id).SetRotation(90.0f));
    // A building without a height controller still takes its place in the list, as a null entry,
    // so callers have to check each one.
    EXPECT_EQ(city.BuildingHeights(), (std::vector<IBuildingHeight*>{nullptr}));
}

TEST_F(WorldGridEditingTest, CameraLockReachesARigThatHasOne) {
    auto* cameraRig = Engine::GameObject::Create("Rig")->AddComponent<LockableRig>();
    // Set after the adapter was built, so the reference has to be looked up when the lock is
    // requested.
    rig.references.cameraRig = Engine::Ref<Engine::Behaviour>(cameraRig);
    city.SetCameraInputLocked(true);
    EXPECT_TRUE(cameraRig->locked);
}

// Commands outlive nothing but can meet a closing scene: without the grid the checked edits skip and the
// rest fail with an error the history logs, never a dangling grid.
TEST_F(WorldGridEditingTest, AGoneGridIsUnavailableAndEditsThrow) {
    EXPECT_TRUE(city.IsAvailable());
    Engine::DestroyImmediate(rig.grid);
    EXPECT_FALSE(city.IsAvailable());
    // The id is unknown too, yet the error is the null reference and not the missing key, so the
    // gone grid is noticed before any lookup.
    EXPECT_THROW(city.RotateBuilding(Engine::Guid::NewGuid(), 10.0f), Engine::NullReferenceException);
    EXPECT_EQ(city.Classify(nullptr).any(), false);
    city.UpdateHoverHighlight(PointerHit()); // quietly nothing
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
