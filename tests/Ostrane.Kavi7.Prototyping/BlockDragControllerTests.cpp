/*
 * Drives the block dragging scene with a virtual mouse and checks where blocks end up, how they
 * turn and which mode the marker shows. The fixture builds the scene around the sandbox camera and
 * keeps plain pointers to the controller and marker that live in it. Tests aim at world points,
 * press or scroll, then run a few frames before reading anything, because input takes effect only
 * as frames pass.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7.Prototyping/AboveGroundRenderer.h"
#include "Ostrane.Kavi7.Prototyping/BlockDragController.h"
#include "Ostrane.Kavi7.Prototyping/DragMarker.h"
#include "Ostrane.Kavi7.Prototyping/PrototypingScene.h"
#include "Ostrane.Kavi7.Prototyping/StackBlock.h"
#include "engine/input/Mouse.h"
#include "engine/render/MeshRenderer.h"
#include "tests/Ostrane.Kavi7.Prototyping/SandboxFixture.h"

namespace Ostrane::Kavi7::Prototyping {
namespace {

using Engine::MouseButtonId;
using Engine::Vector3;
using Engine::VirtualInput;

// The sandbox scene: a 10 × 10 surface, blocks of height 1 that lift up to 3 at 4 per screen height.
class BlockDragControllerTest : public SandboxTest {
protected:
    void SetUp() override {
        // The base goes first, since it makes the camera that the scene is built around.
        SandboxTest::SetUp();
        controller = &BuildPrototypingScene(*camera);
        marker = controller->settings.marker.get();
        Frames(3);
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    void PointAt(Vector3 point) {
        // Tests name points in the world; Over finds the pixel that the mouse has to be on.
        VirtualInput::MoveMouseTo(Over(point));
        Frames(3);
    }
    // In pixels, to turn shares of the screen into mouse travel: half a screen is 360. It has to
    // agree with the height the controller measures against, or the expected lifts below no longer
    // hold.
    static float ScreenHeight() { return 720.0f; }

    BlockDragController* controller = nullptr;
    DragMarker* marker = nullptr;
};

TEST_F(BlockDragControllerTest, AClickOnTheSurfacePutsABlockThereThatTheMouseLiftsWithinItsRange) {
    PointAt({2, 0, 2});
    EXPECT_EQ(marker->mode(), static_cast<int>(DragMarkerMode::OverSurface));
    VirtualInput::Press(MouseButtonId::Left);
    Frames(4);
    EXPECT_EQ(marker->mode(), static_cast<int>(DragMarkerMode::Dragging));
    Engine::GameObject* block = controller->selection();
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->GetComponent<StackBlock>(), nullptr);
    const Vector3 placed = block->transform().position();
    EXPECT_NEAR(placed.x, 2.0f, 0.01f); // within a pixel
    EXPECT_NEAR(placed.z, 2.0f, 0.01f);

    struct Case {
        float mouseUp; // screen heights above the press
        float height;
    };
    const Engine::Vector2 start = Over({2, 0, 2});
    // Travel counts from the press, not from the previous case. Half a screen lifts by 0.5 × 4 =
    // 2; two screens would lift by 8 but stop at 3; one screen down would go 4 below the start but
    // stops at 0.
    for (const Case c : {Case{0.5f, placed.y + 2.0f}, Case{2.0f, 3.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.mouseUp);
        VirtualInput::MoveMouseTo({start.x, start.y + c.mouseUp * ScreenHeight()});
        Frames(2);
        EXPECT_NEAR(block->transform().position().y, c.height, 1e-3f);
        EXPECT_NEAR(marker->transform().position().y, c.height + 1.0f, 1e-3f) << "the marker sits on top";
    }
    VirtualInput::Release(MouseButtonId::Left);
    Frames(3);
    EXPECT_EQ(controller->selection(), nullptr);
    EXPECT_EQ(marker->mode(), static_cast<int>(DragMarkerMode::Idle));
}

TEST_F(BlockDragControllerTest, HoveringABlockThenTheEmptySkyGoesBackToIdle) {
    PointAt({2, 0, 2});
    VirtualInput::Press(MouseButtonId::Left);
    Frames(4);
    VirtualInput::Release(MouseButtonId::Left);
    Frames(3);
    // The same ground point as before, but the released block now stands there, so the marker
    // reports the block and not the surface.
    PointAt({2, 0, 2});
    EXPECT_EQ(marker->mode(), static_cast<int>(DragMarkerMode::OverBlock));
    PointAt({40, 0, 40}); // beyond the surface
    EXPECT_EQ(marker->mode(), static_cast<int>(DragMarkerMode::Idle));
}

TEST_F(BlockDragControllerTest, TheWheelTurnsTheDraggedBlockAndAStillWheelLeavesItsTurnAlone) {
    PointAt({2, 0, 2});
    VirtualInput::Press(MouseButtonId::Left);
    Frames(4);
    Engine::GameObject* block = controller->selection();
    ASSERT_NE(block, nullptr);
    // Ten frames without scrolling would show up any drift in the turn.
    Frames(10);
    EXPECT_NEAR(block->transform().eulerAngles().y, 0.0f, 1e-3f);
    VirtualInput::Scroll(2.0f);
    Frames(20);
    EXPECT_NEAR(block->transform().eulerAngles().y, 30.0f, 1e-2f) << "two notches of 15 degrees";
}

// Pieces of a block pushed down to the ground hide; lifted, they show again.
TEST_F(BlockDragControllerTest, PartsOfABlockAtOrBelowTheGroundAreHidden) {
    PointAt({2, 0, 2});
    VirtualInput::Press(MouseButtonId::Left);
    Frames(4);
    Engine::GameObject* block = controller->selection();
    ASSERT_NE(block, nullptr);
    Engine::GameObject& foot = *Engine::GameObject::Create("Foot", &block->transform());
    // At local zero the foot shares the block's own height, so a block resting at exactly 0 must
    // already hide it.
    foot.transform().SetLocalPosition(Vector3::zero);
    auto* footRenderer = foot.AddComponent<AboveGroundRenderer>();
    footRenderer->target = Engine::Ref<Engine::Renderer>(foot.AddComponent<Engine::MeshRenderer>());
    const Engine::Vector2 start = Over({2, 0, 2});
    VirtualInput::MoveMouseTo({start.x, start.y - ScreenHeight()});
    Frames(2);
    EXPECT_FALSE(footRenderer->target->enabled());
    // A quarter screen above the press is 0.25 × 4 = 1 above the height at which the block was
    // placed.
    VirtualInput::MoveMouseTo({start.x, start.y + 0.25f * ScreenHeight()});
    Frames(2);
    EXPECT_TRUE(footRenderer->target->enabled());
}

} // namespace
} // namespace Ostrane::Kavi7::Prototyping
