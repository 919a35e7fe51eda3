/*
 * Drives the placement tool frame by frame and checks what it shows, what it places and when it
 * lets the pointer go. BeforeEditing builds the small map, and SetUp hands its grid to the tool
 * with the other services; the tests then set a source, enter the tool and feed it hits. Each
 * pointer call comes right after a frame has advanced, so a Press or Release made before it is
 * seen by that same call.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/PlacementMarkerTool.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "engine/core/Debug.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingToolRig.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

class RecordingToolbar final : public Screens::IToolbar {
public:
    void Show(bool) override { log.push_back("show"); }
    void Hide(bool) override { log.push_back("hide"); }
    Log log;
};

// The placement tool over an 8 × 8 map (x and z from -0.5 to 7.5, so one unit inside is 0.5 to 6.5)
// whose building models are registered; each step is one frame in which the tool hears both hits.
class PlacementMarkerToolTest : public Fakes::BuildingToolTest {
protected:
    // Fills grid, which SetUp copies into the services once the base set-up has returned. The two
    // models are registered before the rig starts.
    void BeforeEditing() override {
        rig = std::make_unique<Fakes::CityRig>("placement");
        for (const char* model : {"T/B/meadow_a_low", "T/B/meadow_b_low"}) {
            Engine::Resources::RegisterPrefab(
                model, Engine::Prefab(model, [](Engine::GameObject& root) {
                    auto* collider = root.AddComponent<Engine::MeshCollider>();
                    collider->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
                    root.AddComponent<City::PartModelDetails>()->SetMeshCollider(collider);
                }));
        }
        grid = &rig->Start();
    }
    void SetUp() override {
        BuildingToolTest::SetUp();
        tool = Engine::GameObject::Create("Placement")->AddComponent<PlacementMarkerTool>();
        ToolServices services = Services();
        services.grid = grid;
        tool->Setup(services, &container.Resolve<PlaceBuildingCommand::Factory>(), &toolbar);
        Frame();
    }
    // The base tears down first, while the city still exists; resetting the rig earlier would
    // leave grid pointing at a destroyed map during that teardown.
    void TearDown() override {
        BuildingToolTest::TearDown();
        rig.reset();
    }

    // The source is set before entering, so the marker already has its mesh when Begin returns.
    void Begin() {
        tool->SetSource(rig->NewBuilding("meadow", {}));
        tool->OnEnter(nullptr);
    }
    // The same hit serves as both the unmasked and the masked one, so these tests do not depend on
    // which of the two the tool reads.
    void Over(Engine::Vector3 point) {
        Frame();
        const PointerHit hit(&grid->gameObject(), point, Engine::Vector3::up, false);
        tool->OnPointer(hit, hit);
    }
    // Default hits touch no object, which is how the tool learns that the pointer has left the
    // map.
    void OffTheMap() {
        Frame();
        tool->OnPointer({}, {});
    }
    [[nodiscard]] bool MarkerShown() const { return tool->marker().renderer.get()->enabled(); }

    std::unique_ptr<Fakes::CityRig> rig;
    City::WorldGrid* grid = nullptr;
    RecordingToolbar toolbar;
    PlacementMarkerTool* tool = nullptr;
};

TEST_F(PlacementMarkerToolTest, TheMarkerShowsTheModelAndAPressPlacesTheBuildingWhereItIs) {
    Begin();
    EXPECT_NE(tool->marker().filter.get()->sharedMesh(), nullptr);
    // Taken before the press, so that the record the tool started with can be compared with the
    // marker after placing.
    const auto record = tool->record();
    Over({2.3f, 0.4f, 4.6f});
    EXPECT_TRUE(MarkerShown());
    // The pointer's height of 0.4 is dropped: x and z pass through unchanged and y becomes 0.
    EXPECT_EQ(tool->transform().position(), Engine::Vector3(2.3f, 0, 4.6f));
    Press();
    Over({2.3f, 0.4f, 4.6f});
    EXPECT_EQ(city.log, (Log{"spawn(2.3,0,4.6)"}));
    EXPECT_EQ(record->position, tool->transform().position());
    EXPECT_FALSE(tool->CanRelease()) << "held until the press is released";
    EXPECT_EQ(cues.played, (Log{PlacementMarkerTool::DefaultCue}));
    // A second press in the same pick must add nothing, although the pointer has moved on to (3,
    // 0, 3).
    Press();
    Over({3.f, 0.f, 3.f});
    EXPECT_EQ(history->UndoCount(), 1) << "one pick places one building";
    // The release ends the pick: in the next frame the pointer is free and the marker hidden, and
    // the placed event has fired once in all.
    Release();
    Over({3.f, 0.f, 3.f});
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_FALSE(MarkerShown());
    EXPECT_EQ(fired.placed, 1);
}

TEST_F(PlacementMarkerToolTest, TheMarkerIsSnappedAndKeptOneUnitInsideTheMapOnTheGround) {
    struct Case {
        const char* what;
        bool snap;
        Engine::Vector3 pointer;
        Engine::Vector3 marker;
    };
    // The limits are 0.5 and 6.5 on both axes. In the last case 9.4 and 6.6 snap to 9 and 7 and
    // are then clamped to 6.5; clamping first and snapping 6.5 afterwards would give 6, so the
    // order matters. Halves go to the even unit, 2.5 to 2 and 3.5 to 4.
    const std::vector<Case> cases{
        {"free", false, {2.3f, 0.7f, 4.6f}, {2.3f, 0, 4.6f}},
        {"snapped, halves to even", true, {2.5f, 0.7f, 3.5f}, {2, 0, 4}},
        {"past the low edges", false, {-3.f, 0.f, 0.2f}, {0.5f, 0, 0.5f}},
        {"snapped past the high edge", true, {9.4f, 0.f, 6.6f}, {6.5f, 0, 6.5f}},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->SetSnapEnabled(c.snap);
        Over(c.pointer);
        EXPECT_EQ(tool->transform().position(), c.marker);
    }
}

TEST_F(PlacementMarkerToolTest, APressOffTheMapPlacesNothingAndKeepsTheMarkerHidden) {
    Begin();
    Over({3.f, 0.f, 3.f});
    // The press is heard in the next frame, and that frame has no hit, so it counts as a press off
    // the map even though the last hover was on it.
    Press();
    OffTheMap();
    EXPECT_FALSE(MarkerShown());
    EXPECT_EQ(history->UndoCount(), 0);
    // The press that placed nothing does not end the pick: the tool still holds the pointer.
    EXPECT_FALSE(tool->CanRelease());
}

TEST_F(PlacementMarkerToolTest, TheToolbarIsHiddenExactlyWhileTheToolIsActive) {
    Begin();
    EXPECT_EQ(toolbar.log, (Log{"hide"}));
    Over({3.f, 0.f, 3.f});
    // Leaving brings the toolbar back once, drops the record and deactivates the object; the hover
    // before it has logged nothing.
    tool->OnExit(nullptr);
    EXPECT_EQ(toolbar.log, (Log{"hide", "show"}));
    EXPECT_EQ(tool->record(), nullptr);
    EXPECT_FALSE(tool->gameObject().activeSelf());
}

TEST_F(PlacementMarkerToolTest, ABuildingWithoutAModelIsLoggedAndTheToolLetsGo) {
    // The capture has to exist before the tool gets its source and is entered, or the error would
    // not be counted.
    Engine::LogCapture capture;
    auto record = rig->NewBuilding("meadow", {});
    // Selects a model name that BeforeEditing did not register.
    record->selector = Fakes::FakeCityWorld::SelectorFor({"missing"});
    tool->SetSource(record);
    tool->OnEnter(nullptr);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(tool->CanRelease());
    // With no model to place, a later press must not reach the history either.
    Press();
    Over({3.f, 0.f, 3.f});
    EXPECT_EQ(history->UndoCount(), 0);
}

TEST_F(PlacementMarkerToolTest, NothingHappensWhileEditingIsSuspended) {
    Begin();
    // Suspended only after the tool has been entered, so the press meets a ready marker and is
    // stopped by the suspension alone.
    controller->SetEditingSuspended(true);
    Press();
    Over({3.f, 0.f, 3.f});
    EXPECT_EQ(history->UndoCount(), 0);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
