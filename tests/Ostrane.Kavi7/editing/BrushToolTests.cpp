#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/editing/ObjectBrushTool.h"
#include "Ostrane.Kavi7/editing/TrailDrawTool.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRig.h"
#include "tests/Ostrane.Kavi7/fakes/EditingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Engine::MouseButtonId;
using Engine::Vector3;
using GroundSnapshot = std::vector<std::vector<Vector3>>;

// One brush on its own object, with a trail, an indicator disc, a marker, a size object and an erase
// disc of radius 2 as children.
struct Brush {
    BrushTool* tool = nullptr;
    Engine::TrailRenderer* trail = nullptr;
    Engine::Disc* indicator = nullptr;
    Engine::Transform* sizeObject = nullptr;
    Engine::Disc* disc = nullptr;
    bool paints = true;
};

class BrushToolTest : public Fakes::EditingToolTest {
protected:
    Brush MakeBrush(bool paints) {
        Brush brush;
        brush.paints = paints;
        Engine::GameObject& root = *Engine::GameObject::Create(paints ? "Paint" : "Erase");
        auto child = [&root](const char* name) { return Engine::GameObject::Create(name, &root.transform()); };
        brush.trail = child("Trail")->AddComponent<Engine::TrailRenderer>();
        brush.indicator = child("Indicator")->AddComponent<Engine::Disc>();
        brush.sizeObject = &child("Size")->transform();
        brush.disc = child("Disc")->AddComponent<Engine::Disc>();
        brush.disc->SetRadius(2.0f);
        BrushLook look = paints ? BrushLook{} : ObjectBrushTool::EraseLook();
        look.marker = Engine::Ref<Engine::Transform>(&child("Marker")->transform());
        look.indicator = Engine::Ref<Engine::ShapeRenderer>(brush.indicator);
        look.trail = Engine::Ref<Engine::TrailRenderer>(brush.trail);
        look.cue = paints ? "paint-end" : "erase-end";
        const ToolServices services{.controller = controller, .cues = &cues, .grid = city->grid};
        if (paints) {
            auto* paint = root.AddComponent<TrailDrawTool>();
            paint->Setup(services, container.Resolve<PaintPositionsCommand::Factory>(),
                         {look, Engine::Ref<Engine::Transform>(brush.sizeObject)});
            brush.tool = paint;
        } else {
            auto* erase = root.AddComponent<ObjectBrushTool>();
            ObjectBrushTool::Settings settings;
            settings.look = look;
            settings.discs = {Engine::Ref<Engine::Disc>(brush.disc)};
            erase->Setup(services, container.Resolve<ErasePositionsCommand::Factory>(), settings);
            brush.tool = erase;
        }
        Frame(); // Start hides it
        return brush;
    }

    // The frame's scripted input, then the brush sees the hit.
    void Step(BrushTool& tool, const PointerHit& hit) {
        Frame();
        tool.OnPointer(hit, hit);
    }

    // Something to erase: every marker of the map brushed.
    void FillGround() {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                (void)city->grid->AffectCellsAround(CellCentre(i, j), 0.5f);
            }
        }
    }
    void ClearGround() {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                (void)city->grid->AffectCellsAroundAlt(CellCentre(i, j), 0.5f);
            }
        }
    }
    [[nodiscard]] Vector3 MarkerOf(int i, int j, int marker) const {
        return city->Cell(i, j).variant()->markers()[static_cast<size_t>(marker)].position();
    }
};

// Each case runs for both brushes: paint on empty ground, erase on filled ground.
template <class Body>
void ForBothBrushes(Body body) {
    for (const bool paints : {true, false}) {
        SCOPED_TRACE(paints ? "paint" : "erase");
        body(paints);
    }
}

TEST_F(BrushToolTest, AStrokeBecomesOneCommandThatUndoesAndRedoesWhatItChanged) {
    const GroundSnapshot empty = GroundState();
    Brush brush = MakeBrush(true);
    brush.tool->OnEnter(nullptr);
    Press(MouseButtonId::Left);
    Step(*brush.tool, Ground(CellCentre(2, 2)));
    EXPECT_TRUE(brush.trail->emitting());
    Step(*brush.tool, Ground(CellCentre(3, 2)));
    Step(*brush.tool, Ground(CellCentre(3, 2))); // nothing left to fill there: not recorded
    EXPECT_EQ(brush.tool->stroke().At(Engine::Guid::Empty).size(), 2u);
    const GroundSnapshot painted = GroundState();
    EXPECT_NE(painted, empty);
    EXPECT_EQ(history->UndoCount(), 0) << "the stroke is live until released";
    Release(MouseButtonId::Left);
    Step(*brush.tool, Ground(CellCentre(3, 2)));

    EXPECT_EQ(history->UndoCount(), 1);
    EXPECT_TRUE(save.unsaved);
    EXPECT_FALSE(brush.tool->HasPositions());
    EXPECT_FALSE(brush.trail->emitting());
    EXPECT_EQ(cues.cues, (std::vector<std::string>{"paint-end"}));
    EXPECT_EQ(GroundState(), painted) << "running the command again changes nothing more";
    history->Undo();
    EXPECT_EQ(GroundState(), empty);
    history->Redo();
    EXPECT_EQ(GroundState(), painted);
}

// Leaving the brush while the button is still held ends the stroke there: it is one undoable command
// and the game is unsaved, and the next stroke of the brush holds only its own positions.
TEST_F(BrushToolTest, LeavingTheBrushMidStrokeCommitsWhatTheStrokeChanged) {
    ForBothBrushes([this](bool paints) {
        if (!paints) {
            FillGround();
        }
        const GroundSnapshot before = GroundState();
        save.unsaved = false;
        Brush brush = MakeBrush(paints);
        const int commandsBefore = history->UndoCount();
        brush.tool->OnEnter(nullptr);
        Press(MouseButtonId::Left);
        Step(*brush.tool, Ground(CellCentre(2, 2)));
        Step(*brush.tool, Ground(CellCentre(3, 2)));
        const GroundSnapshot firstStroke = GroundState();
        brush.tool->OnExit(nullptr);

        EXPECT_EQ(history->UndoCount(), commandsBefore + 1);
        EXPECT_TRUE(save.unsaved);
        EXPECT_FALSE(brush.tool->HasPositions());
        EXPECT_FALSE(brush.trail->emitting());
        Release(MouseButtonId::Left); // elsewhere: the brush is not active
        Frame();
        EXPECT_EQ(history->UndoCount(), commandsBefore + 1);

        brush.tool->OnEnter(nullptr);
        Press(MouseButtonId::Left);
        Step(*brush.tool, Ground(CellCentre(6, 6)));
        Release(MouseButtonId::Left);
        Step(*brush.tool, Ground(CellCentre(6, 6)));
        EXPECT_EQ(history->UndoCount(), commandsBefore + 2);
        history->Undo();
        EXPECT_EQ(GroundState(), firstStroke) << "the second stroke carried only its own positions";
        history->Undo();
        EXPECT_EQ(GroundState(), before);
        brush.tool->OnExit(nullptr);
    });
}

// Halving the brush mid-stroke: the positions before the halving reach further than those after. Undo
// must give back exactly the ground before the stroke, and redo exactly the ground the stroke left.
TEST_F(BrushToolTest, HalvingMidStrokeUndoesAndRedoesEachPositionWithItsOwnRadius) {
    ForBothBrushes([this](bool paints) {
        if (!paints) {
            FillGround();
        }
        const GroundSnapshot before = GroundState();
        Brush brush = MakeBrush(paints);
        brush.tool->OnEnter(nullptr);
        // On a marker: its neighbours 0.5 away are inside a full brush's reach, not inside a half one's.
        Press(MouseButtonId::Left);
        Step(*brush.tool, Ground(MarkerOf(2, 2, 3)));
        Engine::VirtualInput::Press(Engine::Key::LeftShift);
        Step(*brush.tool, Ground(MarkerOf(5, 5, 0)));
        EXPECT_EQ(brush.tool->currentRadius(), 0.25f);
        Release(MouseButtonId::Left);
        Step(*brush.tool, Ground(MarkerOf(5, 5, 0)));
        Engine::VirtualInput::Release(Engine::Key::LeftShift);
        Step(*brush.tool, Ground(MarkerOf(5, 5, 0)));
        const GroundSnapshot after = GroundState();

        history->Undo();
        EXPECT_EQ(GroundState(), before);
        history->Redo();
        EXPECT_EQ(GroundState(), after);
        history->Undo();
        brush.tool->OnExit(nullptr);
    });
}

// A click over ground with nothing to change: the indicator goes to the press colour and back, the trail
// starts and stops, the cue plays, and no command is made.
TEST_F(BrushToolTest, AClickThatChangesNothingMakesNoCommandButEndsLikeAStroke) {
    ForBothBrushes([this](bool paints) {
        Brush brush = MakeBrush(paints);
        paints ? FillGround() : ClearGround(); // nothing left to change
        cues.cues.clear();
        const int commandsBefore = history->UndoCount();
        brush.tool->OnEnter(nullptr);
        Press(MouseButtonId::Left);
        Step(*brush.tool, Ground(CellCentre(4, 4)));
        EXPECT_TRUE(brush.trail->emitting());
        Fakes::CityRig::Step(1.0f); // the press colour tween ends
        EXPECT_EQ(brush.indicator->color(), brush.tool->look().pressColour);
        Release(MouseButtonId::Left);
        Step(*brush.tool, Ground(CellCentre(4, 4)));
        Fakes::CityRig::Step(1.0f);
        EXPECT_EQ(brush.indicator->color(), Engine::Color(1, 1, 1, 1));
        EXPECT_FALSE(brush.trail->emitting());
        EXPECT_EQ(cues.cues, (std::vector<std::string>{paints ? "paint-end" : "erase-end"}));
        EXPECT_EQ(history->UndoCount(), commandsBefore);
        brush.tool->OnExit(nullptr);
    });
}

// The modifier halves radius and margin while held; leaving resets the paint brush only.
TEST_F(BrushToolTest, TheModifierHalvesTheBrushAndOnlyThePaintBrushForgetsItOnExit) {
    struct Case {
        bool paints;
        float margin;
    };
    for (const Case c : {Case{true, 1.0f}, Case{false, 2.0f}}) {
        SCOPED_TRACE(c.paints ? "paint" : "erase");
        Brush brush = MakeBrush(c.paints);
        brush.tool->OnEnter(nullptr);
        Engine::VirtualInput::Press(Engine::Key::LeftShift);
        Step(*brush.tool, Ground(CellCentre(1, 1)));
        EXPECT_EQ(brush.tool->currentRadius(), 0.25f);
        EXPECT_EQ(brush.tool->currentMargin(), c.margin / 2.0f);
        if (c.paints) {
            EXPECT_EQ(brush.sizeObject->localScale(), Vector3::one * 0.5f);
        } else {
            EXPECT_EQ(brush.disc->radius(), 1.0f);
        }
        brush.tool->OnExit(nullptr);
        Engine::VirtualInput::Release(Engine::Key::LeftShift); // seen by nobody
        Frame();
        brush.tool->OnEnter(nullptr);
        Step(*brush.tool, Ground(CellCentre(1, 1)));
        if (c.paints) {
            EXPECT_EQ(brush.tool->currentRadius(), 0.5f);
            EXPECT_EQ(brush.sizeObject->localScale(), Vector3::one);
        } else {
            EXPECT_EQ(brush.tool->currentRadius(), 0.25f) << "still halved until the modifier is pressed again";
            EXPECT_EQ(brush.disc->radius(), 1.0f);
        }
        brush.tool->OnExit(nullptr);
    }
}

// The preview marks what a stroke would change within radius + margin: the paint brush the items it
// would still fill (1.5 around, 0.75 halved), the erase brush, tinted, the filled ones (2.5, 1.25 halved).
// Leaving the brush takes the markers away.
TEST_F(BrushToolTest, ThePreviewMarksWhatTheBrushWouldChangeWithinItsReach) {
    Engine::DiContainer pools;
    pools.BindMemoryPool<Camera::NoiseWobbleMarker, Camera::NoiseWobbleMarkerPool>()
        .FromComponentInNewPrefab(
            Engine::Prefab("Marker", [](Engine::GameObject& root) { root.AddComponent<Camera::NoiseWobbleMarker>(); }))
        .WithInitialSize(4);
    city->grid->SetMarkerPool(&pools.Resolve<Camera::NoiseWobbleMarkerPool>());
    (void)city->grid->AffectCellsAround(CellCentre(3, 3), 0.3f); // that cell's markers only
    auto shownTargets = [this] {
        std::vector<Engine::Transform*> targets;
        for (const Camera::NoiseWobbleMarker* marker : city->grid->activeMarkers()) {
            targets.push_back(marker->target());
        }
        std::sort(targets.begin(), targets.end());
        return targets;
    };
    struct Case {
        bool paints;
        bool half;
        float reach;
    };
    for (const Case c :
         {Case{true, false, 1.5f}, Case{true, true, 0.75f}, Case{false, false, 2.5f}, Case{false, true, 1.25f}}) {
        SCOPED_TRACE(std::string(c.paints ? "paint " : "erase ") + (c.half ? "halved" : "full"));
        // Paint over an empty cell, erase over the filled one.
        const Vector3 point = c.paints ? CellCentre(5, 5) : CellCentre(3, 3);
        Brush brush = MakeBrush(c.paints);
        brush.tool->OnEnter(nullptr);
        if (c.half) {
            Engine::VirtualInput::Press(Engine::Key::LeftShift);
        }
        Step(*brush.tool, Ground(point));
        const std::vector<Engine::Transform*> shown = shownTargets();
        if (!c.paints) {
            for (const Camera::NoiseWobbleMarker* marker : city->grid->activeMarkers()) {
                const Engine::Color tint = ObjectBrushTool::Settings{}.markerColour;
                EXPECT_EQ(marker->color().r, tint.r) << "tinted (the alpha fades with the distance)";
                EXPECT_EQ(marker->color().g, tint.g);
            }
        }
        brush.tool->OnExit(nullptr);
        EXPECT_TRUE(city->grid->activeMarkers().empty());
        city->grid->UpdateMarkers(point, c.reach, !c.paints, c.paints, false, {});
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, shownTargets());
        city->grid->ClearMarkers();
        if (c.half) {
            Engine::VirtualInput::Release(Engine::Key::LeftShift);
            Frame();
        }
    }
}

// Strokes over buildings: a building's radius effects change live, and the command names the building.
class BrushOnBuildingsTest : public BrushToolTest {
protected:
    void SetUp() override {
        loggingCity = true;
        BrushToolTest::SetUp();
        Fakes::FakeCityWorld::RegisterPrefab("Buildings/brushable", [](Engine::GameObject& root) {
            auto* collider = root.AddComponent<Engine::MeshCollider>();
            collider->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
            auto* details = root.AddComponent<City::PartModelDetails>();
            details->SetMeshCollider(collider);
            City::PartModelDetails::Settings settings;
            settings.topOffset = {0.f, 2.f, 0.f};
            for (const Vector3 at : {Vector3{0.f, 0.f, 0.f}, Vector3{3.f, 0.f, 0.f}}) {
                Engine::GameObject* piece = Engine::GameObject::Create("piece", &root.transform());
                piece->transform().SetLocalPosition(at);
                City::PieceEntry entry;
                entry.behaviour = Engine::Ref<City::PartBehaviour>(piece->AddComponent<City::PlainPartBehaviour>());
                settings.pieces.push_back(entry);
            }
            details->SetSettings(settings);
        });
        building = world.SpawnBuilding(
            Engine::Prefab("BuildingRoot",
                           [](Engine::GameObject& root) {
                               root.AddComponent<City::Building>();
                               root.AddComponent<Engine::MeshCollider>();
                               root.AddComponent<City::MeshBoundsHelper>();
                               root.AddComponent<City::HeightController>();
                               root.AddComponent<City::BuildingLevelVisual>();
                               root.AddComponent<City::RadiusEffectHost>();
                           }),
            std::make_shared<City::BuildingRecord>(Vector3{}, Engine::Quaternion::identity,
                                                   Fakes::FakeCityWorld::SelectorFor({"brushable"}), "style"),
            true);
    }
    [[nodiscard]] PointerHit OnBuilding(Vector3 point) const {
        return PointerHit(&building->gameObject(), point, Vector3::up, false);
    }

    Fakes::FakeCityWorld world;
    City::Building* building = nullptr;
};

// Building, ground, back to the building: two keys in the order of first use, the return appended to the
// building's list, one command.
TEST_F(BrushOnBuildingsTest, AStrokeAcrossABuildingAndTheGroundIsOneCommandKeyedInFirstUseOrder) {
    struct Case {
        bool paints;
        size_t storedAfterFirst; // the building's switched-on positions after the first frame
        std::vector<std::string> command;
    };
    for (const Case& c : {Case{true, 1, {"effect(2,0.5,1)", "cells(1,0.5,1)"}},
                          Case{false, 1, {"effectAlt(2,0.5,0.3)", "cellsAlt(1,0.5,1)"}}}) {
        SCOPED_TRACE(c.paints ? "paint" : "erase");
        auto& host = *building->GetComponent<City::RadiusEffectHost>();
        if (!c.paints) {
            // Something to erase: both pieces on, the ground filled.
            (void)host.ApplyAt({0.f, 1.f, 0.f}, 0.5f, 0.f);
            (void)host.ApplyAt({3.f, 1.f, 0.f}, 0.5f, 0.f);
            FillGround();
        }
        logged.log.clear();
        const int before = history->UndoCount();
        Brush brush = MakeBrush(c.paints);
        brush.tool->OnEnter(nullptr);
        Press(MouseButtonId::Left);
        Step(*brush.tool, OnBuilding({0.f, 1.f, 0.f}));
        EXPECT_EQ(building->record()->effectPositions.size(), c.storedAfterFirst)
            << "the building's effect changes live";
        Step(*brush.tool, Ground(CellCentre(4, 4)));
        Step(*brush.tool, OnBuilding({3.f, 1.f, 0.f}));
        std::vector<Engine::Guid> keys;
        for (const auto& [key, points] : brush.tool->stroke()) {
            keys.push_back(key);
        }
        EXPECT_EQ(keys, (std::vector<Engine::Guid>{building->record()->id, Engine::Guid::Empty}));
        Release(MouseButtonId::Left);
        Step(*brush.tool, OnBuilding({3.f, 1.f, 0.f}));
        EXPECT_EQ(history->UndoCount(), before + 1);
        EXPECT_EQ(logged.log, c.command);
        brush.tool->OnExit(nullptr);
    }
}

// A stroke begun over something that is neither ground nor building collects from its first ground
// frame on.
TEST_F(BrushOnBuildingsTest, AStrokeBegunOverAnythingElseCollectsFromTheFirstGroundFrame) {
    Brush brush = MakeBrush(true);
    brush.tool->OnEnter(nullptr);
    Engine::GameObject& tree = *Engine::GameObject::Create("Tree");
    Press(MouseButtonId::Left);
    Step(*brush.tool, PointerHit(&tree, {4.f, 0.f, 4.f}, Vector3::up, false));
    EXPECT_FALSE(brush.tool->HasPositions());
    Step(*brush.tool, Ground(CellCentre(4, 4)));
    Release(MouseButtonId::Left);
    Step(*brush.tool, Ground(CellCentre(4, 4)));
    EXPECT_EQ(logged.log, (std::vector<std::string>{"cells(1,0.5,1)"}));
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
