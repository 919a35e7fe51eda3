/*
 * Runs whole frames through FrameLoop::Tick and checks which virtual camera the brain makes live
 * and where the real camera ends up. The fixture puts a Camera and a CameraBrain on one object;
 * each test then creates virtual cameras, ticks, and reads the result from the camera's transform,
 * the brain's getters and the recorded change events. Most cameras differ only in x, so CameraX()
 * shows both who is live and how far a blend has come. The tick that picks a new camera starts its
 * blend at progress 0, which is why tests spend one tick on starting a blend before they measure
 * it.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

namespace {

// Moves its object in LateUpdate, as the camera rig does.
class LateMover final : public Behaviour {
public:
    // One unit per frame whatever the delta time, so after n frames the object stands at x = n.
    void LateUpdate() override { transform().SetPosition(transform().position() + Vector3{1.0f, 0.0f, 0.0f}); }
};

} // namespace

class CameraBrainTest : public RuntimeTest {
protected:
    // The default blend is linear over one second, so elapsed seconds equal progress: between
    // cameras at x 0 and 10, a quarter of a second moves the view 2.5 units. Tests that need
    // another style replace it before they tick.
    void SetUp() override {
        RuntimeTest::SetUp();
        GameObject* object = GameObject::Create("Main Camera");
        camera = object->AddComponent<Camera>();
        brain = object->AddComponent<CameraBrain>();
        brain->SetDefaultBlend({CameraBlendStyle::Linear, 1.0f});
        brain->LiveCameraChanged().Add(
            [this](VirtualCamera* incoming, VirtualCamera* outgoing) { changes.emplace_back(incoming, outgoing); });
    }

    // The scene object owns the returned component, so the pointer is good only until that object
    // is destroyed. The camera is enabled from the start and competes from the next tick on.
    static VirtualCamera* MakeVcam(const std::string& name, int priority, Vector3 position) {
        GameObject* object = GameObject::Create(name);
        object->transform().SetPosition(position);
        auto* vcam = object->AddComponent<VirtualCamera>();
        vcam->SetPriority(priority);
        return vcam;
    }

    [[nodiscard]] float CameraX() const { return camera->transform().position().x; }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    // Pairs of incoming and outgoing camera in firing order; the outgoing one is null when there
    // was no living camera to leave. The pointers are only compared, so an entry may outlast its
    // camera.
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
};

TEST_F(CameraBrainTest, HighestPriorityWinsAndTheLatestActivatedBreaksTies) {
    struct Case {
        const char* name;
        std::vector<int> priorities;
        std::vector<int> activationOrder; // indices, re-enabled in this order after creation
        int disabled;                     // -1 for none
        int expected;
    };
    // In the three-way tie, creation leaves camera 2 as the latest; re-enabling 2 and then 0 makes
    // 0 the latest, so the one created first wins.
    const std::vector<Case> cases = {
        {"higher priority created first", {20, 10}, {}, -1, 0},
        {"higher priority created last", {10, 20}, {}, -1, 1},
        {"tie goes to the one created last", {10, 10}, {}, -1, 1},
        {"tie goes to the one re-enabled last", {10, 10, 10}, {2, 0}, -1, 0},
        {"re-activation does not beat priority", {10, 5}, {0, 1}, -1, 0},
        {"a disabled camera is no candidate", {10, 30, 20}, {}, 1, 2},
        {"negative priorities still compete", {-5, -1}, {1, 0}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VirtualCamera*> vcams;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            // The x position equals the index, so the camera's x names the winner independently of
            // ActiveVirtualCamera().
            vcams.push_back(MakeVcam("vcam" + std::to_string(i), c.priorities[i], {float(i), 0.0f, 0.0f}));
        }
        for (int index : c.activationOrder) {
            vcams[index]->SetEnabled(false);
            vcams[index]->SetEnabled(true);
        }
        if (c.disabled >= 0) {
            vcams[c.disabled]->SetEnabled(false);
        }
        // With a cut, one tick is enough to land on the winner. The fixture's one-second blend
        // could still show the view left by the previous case.
        brain->SetDefaultBlend({CameraBlendStyle::Cut, 0.0f});
        FrameLoop::Tick(0.1f);
        EXPECT_EQ(brain->ActiveVirtualCamera(), vcams[c.expected]);
        EXPECT_FLOAT_EQ(CameraX(), float(c.expected));
        for (VirtualCamera* vcam : vcams) {
            // No tick separates two cases, so the cameras must be gone at once or they would
            // compete in the next case.
            DestroyImmediate(&vcam->gameObject());
        }
    }
}

TEST_F(CameraBrainTest, AnInactiveObjectsCameraIsNoCandidateAndNoCameraLeavesTheViewAlone) {
    VirtualCamera* hidden = MakeVcam("hidden", 50, {5.0f, 0.0f, 0.0f});
    hidden->gameObject().SetActive(false);
    // A spot that is neither the origin nor the hidden camera's position, so any write by the
    // brain would show.
    camera->transform().SetPosition({-3.0f, 0.0f, 0.0f});
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_FLOAT_EQ(CameraX(), -3.0f);
    EXPECT_TRUE(changes.empty());

    hidden->gameObject().SetActive(true);
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), hidden);
    EXPECT_FLOAT_EQ(CameraX(), 5.0f) << "the first live camera is cut to, there is no view to blend from";
}

TEST_F(CameraBrainTest, BlendProgressesOverItsDurationAndReportsTheLiveChange) {
    VirtualCamera* rig = MakeVcam("rig", 10, {0.0f, 0.0f, 0.0f});
    // This tick cuts to the rig and records the first event, which leaves the blend to the second
    // camera as the only one measured below.
    FrameLoop::Tick(0.25f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(rig, static_cast<VirtualCamera*>(nullptr)));

    VirtualCamera* close = MakeVcam("close", 20, {10.0f, 0.0f, 0.0f});
    struct Step {
        float progress, x;
        bool blending;
    };
    // The first row is the tick that picks the new camera: progress 0 and the old view. Each later
    // tick adds 0.25, so x = 10 * progress. The repeated last row checks that a finished blend
    // stays at its end.
    const std::vector<Step> steps = {{0.0f, 0.0f, true},  {0.25f, 2.5f, true},  {0.5f, 5.0f, true},
                                     {0.75f, 7.5f, true}, {1.0f, 10.0f, false}, {1.0f, 10.0f, false}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        FrameLoop::Tick(0.25f);
        EXPECT_EQ(brain->ActiveVirtualCamera(), close);
        EXPECT_FLOAT_EQ(brain->BlendProgress(), steps[i].progress);
        EXPECT_NEAR(CameraX(), steps[i].x, 1e-4f);
        EXPECT_EQ(brain->IsBlending(), steps[i].blending);
        // The outgoing camera counts as live only while the blend runs, the incoming one from the
        // first tick.
        EXPECT_EQ(brain->IsLive(*rig), steps[i].blending);
        EXPECT_TRUE(brain->IsLive(*close));
    }
    ASSERT_EQ(changes.size(), 2u) << "one event per change, none while the blend runs";
    EXPECT_EQ(changes[1], std::make_pair(close, rig));
}

TEST_F(CameraBrainTest, BlendStylesShapeTheMove) {
    struct Case {
        CameraBlendStyle style;
        float duration;
        // Expected x one quarter second into the move from 0 to 10. Smoothstep gives 3 * 0.0625 -
        // 2 * 0.015625 = 0.15625, hence 1.5625. A duration of zero must arrive at once, just as a
        // cut does.
        float xAfterQuarter;
    };
    // Ease in and out is smoothstep: a quarter of the time covers 15.625 % of the way.
    for (const Case c : {Case{CameraBlendStyle::Linear, 1.0f, 2.5f},
                         {CameraBlendStyle::EaseInOut, 1.0f, 1.5625f},
                         {CameraBlendStyle::Cut, 1.0f, 10.0f},
                         {CameraBlendStyle::Linear, 0.0f, 10.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        brain->SetDefaultBlend({c.style, c.duration});
        VirtualCamera* from = MakeVcam("from", 10, {0.0f, 0.0f, 0.0f});
        FrameLoop::Tick(0.25f);
        VirtualCamera* to = MakeVcam("to", 20, {10.0f, 0.0f, 0.0f});
        // The first tick starts the blend at progress 0, the second brings it to 0.25.
        FrameLoop::Tick(0.25f);
        FrameLoop::Tick(0.25f);
        EXPECT_NEAR(CameraX(), c.xAfterQuarter, 1e-4f);
        DestroyImmediate(&from->gameObject());
        DestroyImmediate(&to->gameObject());
        // A tick without candidates makes the brain let go of its live camera. The next case's
        // first camera is then cut to; otherwise it would blend in from this case's view and spoil
        // the start at x = 0.
        FrameLoop::Tick(0.25f);
    }
}

TEST_F(CameraBrainTest, AnInterruptedBlendStartsFromTheViewOnScreen) {
    VirtualCamera* a = MakeVcam("a", 10, {0.0f, 0.0f, 0.0f});
    FrameLoop::Tick(0.25f);
    MakeVcam("b", 20, {10.0f, 0.0f, 0.0f});
    FrameLoop::Tick(0.25f);
    FrameLoop::Tick(0.5f);
    ASSERT_NEAR(CameraX(), 5.0f, 1e-4f);

    // Raising the priority above 20 is enough to win again; the camera is not re-enabled.
    a->SetPriority(30);
    FrameLoop::Tick(0.25f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_NEAR(CameraX(), 5.0f, 1e-4f) << "no jump back to where the first blend began";
    // The second blend runs from 5 to 0, so half a second gives 2.5 and another half second ends
    // it.
    FrameLoop::Tick(0.5f);
    EXPECT_NEAR(CameraX(), 2.5f, 1e-4f);
    FrameLoop::Tick(0.5f);
    EXPECT_NEAR(CameraX(), 0.0f, 1e-4f);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraBrainTest, ADestroyedLiveCameraBlendsBackToTheNextBest) {
    VirtualCamera* rig = MakeVcam("rig", 10, {0.0f, 0.0f, 0.0f});
    // Both cameras exist before the first tick, so the brain cuts straight to this one and the rig
    // has not been live yet.
    VirtualCamera* reveal = MakeVcam("reveal", 20, {8.0f, 0.0f, 0.0f});
    FrameLoop::Tick(0.25f);
    ASSERT_EQ(brain->ActiveVirtualCamera(), reveal);

    Destroy(&reveal->gameObject());
    FrameLoop::Tick(0.25f); // destroyed at the end of this frame's updates
    FrameLoop::Tick(0.25f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), rig);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(CameraX(), 8.0f, 1e-4f);
    ASSERT_FALSE(changes.empty());
    // The outgoing side is null although a camera was live before, because that camera no longer
    // exists when the change is reported.
    EXPECT_EQ(changes.back(), std::make_pair(rig, static_cast<VirtualCamera*>(nullptr)));
    // The blend works from the last view at x = 8 and needs nothing from the destroyed camera:
    // halfway to 0 is 4.
    FrameLoop::Tick(0.5f);
    EXPECT_NEAR(CameraX(), 4.0f, 1e-4f);
}

TEST_F(CameraBrainTest, BlendsRunOnUnscaledTimeUnlessToldOtherwise) {
    for (const bool ignoreTimeScale : {true, false}) {
        SCOPED_TRACE(ignoreTimeScale);
        brain->SetIgnoreTimeScale(ignoreTimeScale);
        // The previous pass left the scale at 0, so it is set back before the blend starts.
        Time::SetTimeScale(1.0f);
        VirtualCamera* from = MakeVcam("from", 10, {0.0f, 0.0f, 0.0f});
        FrameLoop::Tick(0.25f);
        VirtualCamera* to = MakeVcam("to", 20, {10.0f, 0.0f, 0.0f});
        FrameLoop::Tick(0.25f);
        // Time stops only after the blend has started, so just the next tick tells the two modes
        // apart: 0.25 s unscaled gives 2.5, scaled time adds nothing.
        Time::SetTimeScale(0.0f);
        FrameLoop::Tick(0.25f);
        EXPECT_NEAR(CameraX(), ignoreTimeScale ? 2.5f : 0.0f, 1e-4f);
        DestroyImmediate(&from->gameObject());
        DestroyImmediate(&to->gameObject());
        FrameLoop::Tick(0.25f);
    }
    // The scale is global state and would carry over into later tests.
    Time::SetTimeScale(1.0f);
}

TEST_F(CameraBrainTest, ARigMovedInLateUpdateIsSeenTheSameFrame) {
    GameObject* rig = GameObject::Create("rig");
    rig->AddComponent<LateMover>();
    VirtualCamera* vcam = MakeVcam("vcam", 10, {0.0f, 0.0f, 0.0f});
    // The follow and the brain's write to the camera must both come after the rig's LateUpdate; if
    // they ran earlier, the view would trail by one unit per frame.
    vcam->SetFollow(&rig->transform());
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        FrameLoop::Tick(0.1f);
        EXPECT_FLOAT_EQ(rig->transform().position().x, float(frame));
        EXPECT_FLOAT_EQ(CameraX(), float(frame));
    }
}

TEST_F(CameraBrainTest, LiveCameraSetsTheLensAndRollsByDutch) {
    VirtualCamera* vcam = MakeVcam("vcam", 10, {1.0f, 2.0f, 3.0f});
    // A turn about the up axis leaves up unchanged, so the angle measured at the end comes from
    // the roll alone.
    vcam->transform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The values are field of view, near plane, far plane and Dutch angle.
    vcam->SetLens({35.0f, 0.5f, 400.0f, 15.0f});
    FrameLoop::Tick(0.1f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 35.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 400.0f);
    EXPECT_EQ(camera->transform().position(), (Vector3{1.0f, 2.0f, 3.0f}));
    // The roll keeps the view direction and tilts the up axis by the Dutch angle.
    EXPECT_EQ(camera->transform().forward(), vcam->transform().forward());
    EXPECT_NEAR(Vector3::Angle(camera->transform().up(), Vector3::up), 15.0f, 1e-3f);
}

} // namespace Engine::Tests
