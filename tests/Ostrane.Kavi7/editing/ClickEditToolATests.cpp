/*
 * Drives a part-removing tool through entering, attaching, pointer calls and leaving, and checks
 * its disc, ghost, cues and undo history on the way. The tests set the button state first, and the
 * tool acts on it in the next OnPointer. A removal that works shows as one history entry and a
 * dropped part, while a refused one shows as a logged error with the part still held. The disc
 * grows by a tween, so its final radius can be read only after some frames have passed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/ClickEditToolA.h"
#include "engine/core/Debug.h"
#include "engine/render/effects/Disc.h"
#include "tests/Ostrane.Kavi7/fakes/ToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// A part remover whose disc (base radius 0.3) is also the shape it flashes.
class ClickEditToolATest : public Fakes::ToolRig {
protected:
    void SetUp() override {
        ToolRig::SetUp();
        Engine::GameObject& root = *Engine::GameObject::Create("PartRemover");
        disc = Engine::GameObject::Create("Disc", &root.transform())->AddComponent<Engine::Disc>();
        // Set before Init, so that the tool can take 0.3 as its base; the first test expects this
        // value again at each attach.
        disc->SetRadius(0.3f);
        ghost = Engine::GameObject::Create("Ghost", &root.transform())->AddComponent<Engine::MeshFilter>();
        tool = root.AddComponent<ClickEditToolA>();
        tool->Init({flashColour, disc, disc, "attach", "click", ghost, controller,
                    &container.Resolve<RemovePartCommand::Factory>(), &cues});
    }

    // The disc's radius after the attach tween has run its course.
    float SettledRadius() {
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        return disc->radius();
    }

    const Engine::Color flashColour{1, 0, 0, 1};
    Engine::Disc* disc = nullptr;
    Engine::MeshFilter* ghost = nullptr;
    ClickEditToolA* tool = nullptr;
};

// The settled radius is the part's width, MakePart's second argument, plus 0.2: 1.0 gives 1.2 and
// 0.25 gives 0.45.
TEST_F(ClickEditToolATest, TheDiscGrowsFromTheBaseRadiusToThePartsWidthOnEveryAttach) {
    EXPECT_FALSE(tool->gameObject().activeSelf()) << "hidden until entered";
    City::BuildingPart& wide = MakePart({2, 0, 1}, 1.0f);
    City::BuildingPart& narrow = MakePart({-3, 0, 4}, 0.25f);
    tool->OnEnter(nullptr);
    tool->Attach(wide);
    EXPECT_FLOAT_EQ(disc->radius(), 0.3f);
    EXPECT_FLOAT_EQ(SettledRadius(), 1.2f);
    EXPECT_EQ(disc->transform().position(), Engine::Vector3(2, 0, 1));
    EXPECT_EQ(ghost->sharedMesh(), wide.socket()->settings().mesh->sharedMesh());

    Frame(); // part-way through the next attach's tween, the radius must still start from the base
    tool->Attach(narrow);
    // The wide part left the disc at 1.2, so a tween starting from the current radius would shrink
    // to 0.45 instead of growing from 0.3.
    EXPECT_FLOAT_EQ(disc->radius(), 0.3f);
    EXPECT_FLOAT_EQ(SettledRadius(), 0.45f);
    EXPECT_EQ(tool->Position(), Engine::Vector3(-3, 0, 4));
    EXPECT_EQ(cues.played, (std::vector<std::string>{"attach", "attach"}));
}

TEST_F(ClickEditToolATest, APressRemovesTheHeldPartAndFlashesWithoutHoldingThePointer) {
    City::BuildingPart& part = MakePart({1, 0, 1});
    tool->OnEnter(nullptr);
    tool->Attach(part);
    // Drops the attach cue, so that the later checks count the click alone.
    cues.played.clear();

    tool->OnPointer({}, {}); // hovering alone removes nothing
    EXPECT_FALSE(history->CanUndo());
    Press();
    tool->OnPointer({}, {});
    EXPECT_EQ(city.log, (std::vector<std::string>{"removePart"}));
    EXPECT_EQ(history->UndoCount(), 1);
    EXPECT_EQ(tool->part(), nullptr);
    // The button is still down here, yet the tool does not insist on staying active.
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_EQ(cues.played, (std::vector<std::string>{"click"}));

    // The tool gets one pointer call with the button up, so that the next press counts as a new
    // one and not as the first still held.
    Release();
    tool->OnPointer({}, {});
    Press();
    tool->OnPointer({}, {}); // nothing held: no command, no flash, no cue
    EXPECT_EQ(history->UndoCount(), 1);
    EXPECT_EQ(cues.played.size(), 1u);
}

TEST_F(ClickEditToolATest, ARemovalTheHistoryRefusedKeepsThePartAndShowsNoFlash) {
    // The final false makes the removal fail, unlike for the parts of the other tests.
    City::BuildingPart& part = MakePart({1, 0, 1}, 0.5f, nullptr, false);
    tool->OnEnter(nullptr);
    tool->Attach(part);
    Engine::LogCapture logs;
    Press();
    tool->OnPointer({}, {});
    EXPECT_EQ(logs.Count(Engine::LogType::Error), 1u);
    EXPECT_FALSE(history->CanUndo());
    EXPECT_EQ(tool->part(), &part);
    EXPECT_EQ(cues.played, (std::vector<std::string>{"attach"})) << "no click cue for an edit that did not happen";
}

TEST_F(ClickEditToolATest, LeavingDropsThePartAndParksTheDisc) {
    City::BuildingPart& part = MakePart({4, 0, 4});
    tool->OnEnter(nullptr);
    tool->Attach(part);
    // The part stands at (4, 0, 4), so a disc at zero afterwards shows that leaving moved it back.
    tool->OnExit(nullptr);
    EXPECT_EQ(tool->part(), nullptr);
    EXPECT_EQ(disc->transform().position(), Engine::Vector3::zero);
    EXPECT_FALSE(tool->gameObject().activeSelf());
}

TEST_F(ClickEditToolATest, WithoutAnAuthoredDiscOrGhostItDrawsItsOwn) {
    auto* bare = Engine::GameObject::Create("BareRemover")->AddComponent<ClickEditToolA>();
    bare->Init({flashColour, nullptr, nullptr, "attach", "click", nullptr, controller,
                &container.Resolve<RemovePartCommand::Factory>(), &cues});
    auto* ring = bare->GetComponentInChildren<Engine::Disc>(true);
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(bare->baseRadius(), ClickEditToolA::DefaultRadius);
    bare->OnEnter(nullptr);
    bare->Attach(MakePart({1, 0, 1}, 1.0f));
    // SettledRadius reads the fixture's disc, so the wait is repeated here for the tool's own
    // ring.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(ring->radius(), 1.2f);
    auto* ownGhost = bare->GetComponentInChildren<Engine::MeshFilter>(true);
    ASSERT_NE(ownGhost, nullptr);
    EXPECT_NE(ownGhost->sharedMesh(), nullptr) << "the part's model is laid over it";
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
