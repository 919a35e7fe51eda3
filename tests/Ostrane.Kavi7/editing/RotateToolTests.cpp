/*
 * Checks two rotate tools that are dragged in the same way: RotateToolB turns buildings and
 * RotateToolA turns parts that have a RotatablePart. The pointer is aimed at the pivot plus a
 * sideways offset; the tool turns that offset into an angle, shows the turn live while the press
 * is held and records one command after the release. Dragging right lowers the yaw, counted from
 * the rotation found on attaching. A drag needs a press that the tool itself has heard, and the
 * tests run one more frame after the recording before they expect the pointer to be free.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "Ostrane.Kavi7/editing/RotateToolA.h"
#include "Ostrane.Kavi7/editing/RotateToolB.h"
#include "engine/core/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/effects/Disc.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// The building rotate tool on a building at (3, 0, 3), seen by a camera at (3, 4, -7) looking along
// +z: pointing at the pivot moved sideways by dx gives the drag value dx.
class RotateToolBTest : public Fakes::BuildingToolTest {
protected:
    void SetUp() override {
        BuildingToolTest::SetUp();
        camera->transform().SetPositionAndRotation({3, 4, -7}, Engine::Quaternion::identity);
        building = &SpawnBuilding({3, 0, 3}, 3.f);
        probe = building->GetComponent<City::BoundsProbe>();
        tool = Engine::GameObject::Create("RotateTool")->AddComponent<RotateToolB>();
        tool->Setup(Services(), &container.Resolve<RotateBuildingCommand::Factory>());
        Frame();
        Attach();
    }

    // Also called again after a test has changed the angle, because the start angle is read at
    // this point.
    void Attach() {
        tool->OnEnter(nullptr);
        tool->Attach(*building, *probe);
    }
    void At(float dx) {
        PointAt(probe->GetPivot() + Engine::Vector3{dx, 0, 0});
        Frame();
        // Empty hits are enough: the drag is read from the ray through the pointer, not from what
        // the pointer touches.
        tool->OnPointer({}, {});
    }
    // Five pointer frames around one press: the first takes the start of the drag, the next two
    // move it, the one after the release records the turn and the last lets the pointer go.
    void Drag(float from, float to) {
        Press();
        At(from);
        At((from + to) * 0.5f);
        At(to);
        Release();
        At(to);
        At(to);
    }
    // Euler angles read back here lie between 0 and 360, so a turn to -10 shows as 350.
    [[nodiscard]] float Yaw() const { return building->transform().rotation().eulerAngles().y; }

    City::Building* building = nullptr;
    City::BoundsProbe* probe = nullptr;
    RotateToolB* tool = nullptr;
};

TEST_F(RotateToolBTest, ADragToTheRightTurnsTheBuildingTheOtherWayAndRecordsOneTurn) {
    Press();
    // The press is heard in this frame, at offset 0, and the later frames are measured from here.
    At(0.f);
    At(4.f);
    At(10.f);
    EXPECT_NEAR(Yaw(), 350.f, 1e-3f) << "live, one degree per unit";
    // The probe stays locked while the turn lasts and is unlocked again by the time the pointer is
    // free.
    EXPECT_TRUE(probe->locked());
    EXPECT_FALSE(tool->CanRelease());
    Release();
    At(10.f);
    // The command carries the angle as computed, 0 - 10 = -10, not the 350 that the transform
    // gives back.
    EXPECT_EQ(city.log, (Log{"rotate(-10)"}));
    EXPECT_EQ(building->record()->rotation, Engine::Quaternion::Euler(0, -10, 0));
    EXPECT_NEAR(tool->startYaw(), 350.f, 1e-3f) << "read back from the rotation";
    At(10.f);
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_FALSE(probe->locked());
    EXPECT_EQ(fired.rotated, 1);
}

TEST_F(RotateToolBTest, WithSnapTheAngleGoesToTheNearestStepAndHalvesToTheEvenStep) {
    controller->SetSnapEnabled(true);
    struct Case {
        float drag;
        std::string recorded;
    };
    // The angle is the drag with its sign reversed. From 0, a drag of -22.4 asks for 22.4 and is
    // recorded as 0, -67.6 asks for 67.6 and gives 90, -112.4 asks for 112.4 and gives 90 again,
    // and -157.6 asks for 157.6 and gives 180. The last one drags right to -20 and also ends at 0.
    for (const Case& c : {Case{-22.4f, "rotate(0)"}, Case{-67.6f, "rotate(90)"}, Case{-112.4f, "rotate(90)"},
                          Case{-157.6f, "rotate(180)"}, Case{20.f, "rotate(0)"}}) {
        SCOPED_TRACE(c.drag);
        // Each case must start from 0: the one before may have left the building turned, and the
        // tool takes up the new angle only when it attaches again.
        probe->SetAngle(0.f);
        Attach();
        city.log.clear();
        Drag(0.f, c.drag);
        EXPECT_EQ(city.log, (Log{c.recorded}));
    }
}

TEST_F(RotateToolBTest, AClickWithoutMovementStillRecordsATurnToTheSameAngle) {
    probe->SetAngle(90.f);
    Attach();
    // Both ends are at offset 1, so the difference is 0 and 90 is kept; measuring from the pivot
    // instead of from the press would give 89.
    Drag(1.f, 1.f);
    EXPECT_EQ(city.log, (Log{"rotate(90)"}));
    EXPECT_EQ(history->UndoCount(), 1);
}

TEST_F(RotateToolBTest, TheStartAngleComesFromTheRotationInTheUsualRange) {
    probe->SetAngle(-30.f);
    Attach();
    EXPECT_NEAR(tool->startYaw(), 330.f, 1e-3f);
    // The drag counts down from the angle read back: 330 - 5 = 325, whereas the -30 that was put
    // in would lead to -35.
    Drag(0.f, 5.f);
    EXPECT_EQ(city.log, (Log{"rotate(325)"}));
}

TEST_F(RotateToolBTest, TheGizmoSitsOnThePivotWithItsRingAndCornersFromTheProbe) {
    auto& visuals = tool->visuals();
    EXPECT_EQ(tool->transform().position(), probe->GetPivot());
    EXPECT_FLOAT_EQ(visuals.disc.get()->radius(), probe->GetRadius());
    Engine::TweenManager::Update(Engine::UpdateType::Normal, 1.f, 1.f); // the pop-in is over
    const auto corners = probe->GetCorners();
    EXPECT_EQ(visuals.corners[0].get()->position(), corners[0]);
    EXPECT_EQ(visuals.corners[1].get()->position(), corners[1]);
    // The probe's corners 2 and 3 trade places on the way to the gizmo; a change to the order on
    // either side has to keep this pairing.
    EXPECT_EQ(visuals.corners[2].get()->position(), corners[3]);
    EXPECT_EQ(visuals.corners[3].get()->position(), corners[2]);
}

TEST_F(RotateToolBTest, AHoldOrReleaseThatBeganElsewhereTurnsNothing) {
    // An angle other than 0, so that a turn counted from a false start of 0 would show up in the
    // yaw.
    probe->SetAngle(90.f);
    Attach();
    // The press falls in a frame the tool is not told about, so the frames after it show a held
    // button without a fresh press.
    Press();
    Frame(); // pressed elsewhere
    At(0.f);
    At(10.f);
    Release();
    At(10.f);
    At(10.f);
    EXPECT_NEAR(Yaw(), 90.f, 1e-3f);
    EXPECT_EQ(history->UndoCount(), 0) << "no turn back to 0 is recorded";
    EXPECT_EQ(fired.rotated, 0);
}

TEST_F(RotateToolBTest, AFrameWhoseRayMissesThePlaneKeepsTheAngle) {
    Press();
    At(0.f);
    At(10.f);
    camera->transform().SetRotation(Engine::Quaternion::Euler(0, 180, 0)); // every ray now misses
    At(10.f);
    EXPECT_NEAR(Yaw(), 350.f, 1e-3f);
    // The release is handled although the ray still misses, and the last angle that was found,
    // -10, is what gets recorded.
    Release();
    At(10.f);
    EXPECT_EQ(city.log, (Log{"rotate(-10)"}));
}

TEST_F(RotateToolBTest, ABuildingRemovedMidDragLetsThePointerGo) {
    Press();
    At(0.f);
    At(5.f);
    ASSERT_FALSE(tool->CanRelease());
    Engine::DestroyImmediate(&building->gameObject());
    // At cannot be used from here on, since it asks the probe for its pivot and the probe went
    // with the building.
    Frame();
    tool->OnPointer({}, {});
    EXPECT_TRUE(tool->CanRelease());
}

TEST_F(RotateToolBTest, LeavingDropsTheBuildingAndResetsTheStartAngle) {
    probe->SetAngle(45.f);
    Attach();
    tool->OnExit(nullptr);
    EXPECT_EQ(tool->building(), nullptr);
    // Reset from 45, so that nothing of this building carries over to the next one.
    EXPECT_FLOAT_EQ(tool->startYaw(), 0.f);
    EXPECT_FALSE(tool->gameObject().activeSelf());
}

// The part rotate tool on a 2 × 4 sign at (3, 0, 3) whose pivot stands 3 up, seen like the building.
class RotateToolATest : public Fakes::BuildingToolTest {
protected:
    void SetUp() override {
        BuildingToolTest::SetUp();
        camera->transform().SetPositionAndRotation({3, 4, -7}, Engine::Quaternion::identity);
        // Both prefabs are registered before the first spawn, which looks them up by path.
        RegisterPart("Parts/sign", true);
        RegisterPart("Parts/crate", false);
        part = &Spawn("Parts/sign");
        tool = Engine::GameObject::Create("RotatePart")->AddComponent<RotateToolA>();
        tool->Setup(Services(), &container.Resolve<RotateObjectCommand::Factory>());
        Frame();
        tool->OnEnter(nullptr);
        tool->Attach(*part);
    }

    // Builds a prefab with a 2 × 1 × 4 box as its socket's collider. Only a rotatable one gets the
    // RotatablePart, without which the tool does not take a part on.
    static void RegisterPart(const std::string& id, bool rotatable) {
        Fakes::FakeCityWorld::RegisterPrefab(id, [rotatable](Engine::GameObject& root) {
            auto* socket = root.AddComponent<City::AttachSocket>();
            auto* box = root.AddComponent<Engine::BoxCollider>();
            box->SetSize({2.f, 1.f, 4.f});
            City::AttachSocket::Settings settings;
            settings.collider = Engine::Ref<Engine::Collider>(box);
            socket->SetSettings(settings);
            if (!rotatable) {
                return;
            }
            // The anchor is a child 3 above the root. The root is what turns and the anchor marks
            // the pivot, so a part at (3, 0, 3) has its pivot at (3, 3, 3).
            Engine::GameObject* anchor = Engine::GameObject::Create("anchor", &root.transform());
            anchor->transform().SetLocalPosition({0.f, 3.f, 0.f});
            root.AddComponent<City::RotatablePart>()->SetSettings(
                {Engine::Ref<Engine::Transform>(&root.transform()),
                 Engine::Ref<Engine::Transform>(&anchor->transform())});
        });
    }
    City::BuildingPart& Spawn(const std::string& prefab) {
        auto definition = std::make_shared<City::ItemDefinition>();
        definition->prefabPath = prefab;
        auto record = std::make_shared<City::PlacedItemRecord>(Engine::Vector3{3.f, 0.f, 3.f},
                                                               Engine::Quaternion::identity, definition);
        City::BuildingPart& spawned = *world.SpawnPart(record, false);
        // The test itself enters the spawned part in the fake city's list.
        city.parts.emplace_back(&spawned);
        return spawned;
    }
    // Works only while a part that can turn is attached, because the aim is taken from the tool's
    // own rotatable.
    void At(float dx) {
        PointAt(tool->rotatable()->GetPosition() + Engine::Vector3{dx, 0, 0});
        Frame();
        tool->OnPointer({}, {});
    }
    [[nodiscard]] float Yaw() const { return tool->rotatable()->GetRotation().eulerAngles().y; }

    City::BuildingPart* part = nullptr;
    RotateToolA* tool = nullptr;
};

TEST_F(RotateToolATest, ADragTurnsThePartWhileHeldAndRecordsOneTurnOfItsRecord) {
    EXPECT_EQ(tool->transform().position(), Engine::Vector3(3, 3, 3)) << "on the part's pivot";
    Press();
    At(0.f);
    At(10.f);
    EXPECT_NEAR(Yaw(), 350.f, 1e-3f);
    EXPECT_TRUE(tool->rotatable()->rotating());
    Release();
    At(10.f);
    // The turn is recorded in the first frame after the release, again as -10 and not as 350.
    EXPECT_EQ(city.log, (Log{"rotatePart(-10)"}));
    At(10.f);
    EXPECT_FALSE(tool->rotatable()->rotating());
    EXPECT_TRUE(tool->CanRelease());
    // Undo must turn the live part back to 0, since Yaw reads the part's own rotation.
    history->Undo();
    EXPECT_NEAR(Yaw(), 0.f, 1e-3f);
}

TEST_F(RotateToolATest, APartThatCannotTurnIsNotTakenOn) {
    City::BuildingPart& crate = Spawn("Parts/crate");
    // The sign from SetUp is let go first, so a null part afterwards means that the crate was
    // refused. The capture starts after this call and counts the warning from Attach alone.
    tool->OnExit(nullptr);
    Engine::LogCapture capture;
    tool->Attach(crate);
    EXPECT_EQ(tool->part(), nullptr);
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1u);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
