/*
 * Exercises a building-removing tool that recolours the parts of the building it is attached to
 * and fits a disc and a frame around it. The central rule is who gets their materials back:
 * leaving, moving to another building, a refused removal followed by leaving, and destroying the
 * tool all restore the parts, while a successful removal does not. Materials are compared by
 * address, against the highlight given to the tool and the original the parts started with. As the
 * tool acts on the button only in OnPointer, each press is followed by such a call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/ClickEditToolB.h"
#include "engine/core/Debug.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Rectangle.h"
#include "engine/scene/Destroy.h"
#include "tests/Ostrane.Kavi7/fakes/ToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// A building remover whose disc is also the shape it flashes, over a building of two parts.
class ClickEditToolBTest : public Fakes::ToolRig {
protected:
    void SetUp() override {
        ToolRig::SetUp();
        Engine::GameObject& root = *Engine::GameObject::Create("BuildingRemover");
        disc = Engine::GameObject::Create("Disc", &root.transform())->AddComponent<Engine::Disc>();
        frame = Engine::GameObject::Create("Frame", &root.transform())->AddComponent<Engine::Rectangle>();
        tool = root.AddComponent<ClickEditToolB>();
        tool->Init({{1, 0, 0, 1},
                    disc,
                    disc,
                    "attach",
                    "click",
                    &highlight,
                    frame,
                    controller,
                    &container.Resolve<RemoveBuildingCommand::Factory>(),
                    &cues});
    }

    // Makes a building 4 wide, 6 high and 2 deep with two parts as its children. The parts must
    // exist before Attach, which recolours those it finds under the building. Each call replaces
    // the parts list, so a test that needs a second building calls MakeBuilding directly and keeps
    // the first one's parts in view.
    City::Building& BuildingWithParts(bool withBounds = true, bool registered = true) {
        City::Building& building = MakeBuilding({3, 0, -2}, {4, 6, 2}, withBounds, registered);
        parts = {&MakePart({3, 1, -2}, 0.5f, &building.transform()),
                 &MakePart({3, 4, -2}, 0.5f, &building.transform())};
        return building;
    }
    // Gives the parts' shared materials in the order of the parts list, so one comparison covers
    // both parts and shows which material object each wears.
    std::vector<const Engine::Material*> PartMaterials() const {
        std::vector<const Engine::Material*> materials;
        for (City::BuildingPart* part : parts) {
            materials.push_back(part->gameObject().GetComponentInChildren<Engine::MeshRenderer>()->sharedMaterial());
        }
        return materials;
    }
    // Lets enough frames pass for the disc's rise to end.
    void Settle() {
        for (int i = 0; i < 60; ++i) {
            Frame();
        }
    }

    Engine::Disc* disc = nullptr;
    Engine::Rectangle* frame = nullptr;
    ClickEditToolB* tool = nullptr;
    std::vector<City::BuildingPart*> parts;
};

TEST_F(ClickEditToolBTest, HoveringRecoloursThePartsAndLeavingGivesThemBack) {
    City::Building& building = BuildingWithParts();
    tool->OnEnter(nullptr);
    tool->Attach(building);
    using Materials = std::vector<const Engine::Material*>;
    EXPECT_EQ(PartMaterials(), (Materials{&highlight, &highlight}));
    tool->OnExit(nullptr);
    EXPECT_EQ(PartMaterials(), (Materials{&original, &original}));
    EXPECT_EQ(tool->building(), nullptr);
    EXPECT_EQ(disc->transform().position(), Engine::Vector3::zero);
}

TEST_F(ClickEditToolBTest, APressRemovesTheBuildingAndLeavesItsPartsAlone) {
    City::Building& building = BuildingWithParts();
    tool->OnEnter(nullptr);
    tool->Attach(building);
    Press();
    tool->OnPointer({}, {});
    ASSERT_EQ(history->UndoCount(), 1);
    EXPECT_EQ(city.log, (std::vector<std::string>{"removeBuilding(0)"}));
    EXPECT_EQ(tool->building(), nullptr);
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_EQ(cues.played, (std::vector<std::string>{"attach", "click"}));
    // Leaving normally restores materials, so calling it after the removal shows that the tool has
    // let go of the parts and no longer touches them.
    tool->OnExit(nullptr);
    using Materials = std::vector<const Engine::Material*>;
    EXPECT_EQ(PartMaterials(), (Materials{&highlight, &highlight})) << "the parts go with the building";
}

// The history drops a command that throws; the parts are still there and must get their materials back.
TEST_F(ClickEditToolBTest, ARemovalTheHistoryRefusedKeepsThePartsListedForTheirRestore) {
    // The second argument leaves the building unregistered, which is what makes its removal fail.
    City::Building& building = BuildingWithParts(true, false);
    tool->OnEnter(nullptr);
    tool->Attach(building);
    Engine::LogCapture logs;
    Press();
    tool->OnPointer({}, {});
    EXPECT_EQ(logs.Count(Engine::LogType::Error), 1u);
    EXPECT_FALSE(history->CanUndo());
    EXPECT_EQ(tool->building(), &building);
    // Both parts must stay on the tool's list, since the exit below can restore only what is still
    // listed.
    EXPECT_EQ(tool->recolouredCount(), 2u);
    EXPECT_EQ(cues.played, (std::vector<std::string>{"attach"})) << "no click cue for an edit that did not happen";
    tool->OnExit(nullptr);
    using Materials = std::vector<const Engine::Material*>;
    EXPECT_EQ(PartMaterials(), (Materials{&original, &original}));
}

// The footprint is 4 by 2, but the frame comes out as a square of the longer side, 4 by 4, and the
// disc's radius is 4 as well. The disc starts at the building's base, y 0, and climbs to its
// height of 6.
TEST_F(ClickEditToolBTest, TheDiscFitsTheFootprintAndRisesToTheTop) {
    City::Building& building = BuildingWithParts();
    tool->OnEnter(nullptr);
    tool->Attach(building);
    EXPECT_FLOAT_EQ(frame->size().x, 4.0f);
    EXPECT_FLOAT_EQ(frame->size().y, 4.0f);
    EXPECT_FLOAT_EQ(disc->radius(), 4.0f);
    EXPECT_EQ(disc->transform().position(), Engine::Vector3(3, 0, -2));
    Settle();
    EXPECT_FLOAT_EQ(disc->transform().position().y, 6.0f);
    // The reported position stays on the ground although the disc is now at y 6.
    EXPECT_EQ(tool->Position(), Engine::Vector3(3, 0, -2));
}

TEST_F(ClickEditToolBTest, ABuildingWithoutBoundsIsStillRecolouredAndFollowed) {
    // A recognisable radius: with no bounds to fit, attaching must leave it as it is.
    disc->SetRadius(0.5f);
    City::Building& building = BuildingWithParts(false);
    tool->OnEnter(nullptr);
    tool->Attach(building);
    EXPECT_EQ(tool->recolouredCount(), 2u);
    EXPECT_FLOAT_EQ(disc->radius(), 0.5f);
    // The building moves after the attach, so the new position can only come from the pointer
    // call. Its height is dropped: (5, 2, 5) is reported as (5, 0, 5).
    building.transform().SetPosition({5, 2, 5});
    tool->OnPointer({}, {});
    EXPECT_EQ(tool->Position(), Engine::Vector3(5, 0, 5));
}

TEST_F(ClickEditToolBTest, MovingStraightToAnotherBuildingRestoresTheFirstOnesParts) {
    City::Building& first = BuildingWithParts();
    City::Building& second = MakeBuilding({-5, 0, 5}, {2, 2, 2});
    tool->OnEnter(nullptr);
    tool->Attach(first);
    // No OnExit comes in between, so Attach itself has to restore the first building's parts. The
    // second building has none, hence the count of 0 below.
    tool->Attach(second);
    EXPECT_EQ(PartMaterials(), (std::vector<const Engine::Material*>{&original, &original}));
    EXPECT_EQ(tool->recolouredCount(), 0u);
}

// The scene may give no shapes or material: the tool then draws its own, and its own highlight goes back
// off the parts when the tool goes.
TEST_F(ClickEditToolBTest, WithoutAuthoredShapesItDrawsItsOwn) {
    auto* bare = Engine::GameObject::Create("BareRemover")->AddComponent<ClickEditToolB>();
    bare->Init({{1, 0, 0, 1},
                nullptr,
                nullptr,
                "attach",
                "click",
                nullptr,
                nullptr,
                controller,
                &container.Resolve<RemoveBuildingCommand::Factory>(),
                &cues});
    City::Building& building = BuildingWithParts();
    bare->OnEnter(nullptr);
    bare->Attach(building);
    auto* ring = bare->GetComponentInChildren<Engine::Disc>(true);
    auto* outline = bare->GetComponentInChildren<Engine::Rectangle>(true);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(outline, nullptr);
    EXPECT_FLOAT_EQ(ring->radius(), 4.0f);
    EXPECT_FLOAT_EQ(outline->size().x, 4.0f);
    const std::vector<const Engine::Material*> worn = PartMaterials();
    // The tool's own highlight has no address known to the test, so it can only be told apart from
    // the original and from null.
    EXPECT_NE(worn[0], &original);
    EXPECT_NE(worn[0], nullptr);
    // Destroyed while still attached and without OnExit, so the restore has to happen as the tool
    // is torn down. Otherwise the parts would go on wearing a material made by a tool that is
    // gone.
    Engine::DestroyImmediate(&bare->gameObject());
    EXPECT_EQ(PartMaterials(), (std::vector<const Engine::Material*>{&original, &original}));
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
