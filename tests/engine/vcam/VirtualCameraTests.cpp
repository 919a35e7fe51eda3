/*
 * Checks how a virtual camera works out its pose from a forced position, a follow target, an
 * offset and a look-at target, and how its settings are clamped and cloned. The fixture has a
 * brain set to cut and a single virtual camera, so after one FrameLoop::Tick the real camera shows
 * exactly that camera's pose. Most tests set up the camera, tick, and read the pose through
 * View(); the cloning and lens tests read the settings back without a tick.
 */
#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

class VirtualCameraTest : public RuntimeTest {
protected:
    // The target exists from the start but is not attached; a test that wants it followed calls
    // SetFollow itself.
    void SetUp() override {
        RuntimeTest::SetUp();
        GameObject* object = GameObject::Create("Main Camera");
        camera = object->AddComponent<Camera>();
        object->AddComponent<CameraBrain>()->SetDefaultBlend({CameraBlendStyle::Cut, 0.0f});
        vcam = GameObject::Create("vcam")->AddComponent<VirtualCamera>();
        target = &GameObject::Create("target")->transform();
    }

    // The real camera's transform, not the virtual one's, so a check through it covers the whole
    // path from virtual camera over brain to view.
    [[nodiscard]] Transform& View() const { return camera->transform(); }

    Camera* camera = nullptr;
    VirtualCamera* vcam = nullptr;
    Transform* target = nullptr;
};

TEST_F(VirtualCameraTest, ForcedPositionIsShownAtOnceAndKeptWithoutAFollowTarget) {
    const Quaternion turned = Quaternion::Euler(20.0f, 45.0f, 0.0f);
    vcam->ForceCameraPosition({3.0f, 4.0f, 5.0f}, turned);
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(View().position(), (Vector3{3.0f, 4.0f, 5.0f}));
    EXPECT_FLOAT_EQ(Quaternion::Angle(View().rotation(), turned), 0.0f);
    // The second tick shows that the forced pose is kept as the camera's own and is not an
    // override for a single frame.
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(View().position(), (Vector3{3.0f, 4.0f, 5.0f})) << "without a follow target it stays put";
}

TEST_F(VirtualCameraTest, AFollowTargetTakesOverAForcedPositionAtTheNextUpdate) {
    target->SetPosition({10.0f, 0.0f, 0.0f});
    vcam->SetFollow(target);
    // Forced after the target was attached, and still overruled: the follow is applied during the
    // tick, so the order of these two calls does not matter.
    vcam->ForceCameraPosition({-1.0f, -1.0f, -1.0f}, Quaternion::identity);
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(View().position(), (Vector3{10.0f, 0.0f, 0.0f}));
}

TEST_F(VirtualCameraTest, FollowCopiesThePoseHardWithTheOffsetInTheTargetsAxes) {
    target->SetPositionAndRotation({1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    vcam->SetFollow(target);
    vcam->SetFollowOffset({0.0f, 0.0f, -2.0f});
    FrameLoop::Tick(0.1f);
    // Turned 90 degrees about up, the target's back axis is world -x.
    const Vector3 position = View().position();
    // The offset (0, 0, -2) turns into (-2, 0, 0), and the target's x of 1 gives -1. With the
    // offset in world axes the result would be (1, 2, 1).
    EXPECT_NEAR(position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(View().rotation(), target->rotation()), 0.0f, 1e-3f);
    EXPECT_EQ(vcam->transform().position(), position) << "the virtual camera's own object moves too";
}

TEST_F(VirtualCameraTest, LookAtAimsAtItsTarget) {
    GameObject* item = GameObject::Create("item");
    item->transform().SetPosition({0.0f, 0.0f, 10.0f});
    // The identity rotation looks along +z, 45 degrees away from the item, so the test passes only
    // if the look-at really turns the view. With no follow target the position stays as forced.
    vcam->ForceCameraPosition({0.0f, 10.0f, 0.0f}, Quaternion::identity);
    vcam->SetLookAt(&item->transform());
    FrameLoop::Tick(0.1f);
    const Vector3 expected = Vector3{0.0f, -10.0f, 10.0f}.normalized();
    EXPECT_NEAR(Vector3::Angle(View().forward(), expected), 0.0f, 1e-2f);
}

TEST_F(VirtualCameraTest, DetachingTheFollowTargetLeavesTheCameraWhereItIsPut) {
    target->SetPositionAndRotation({5.0f, 1.0f, 0.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f));
    vcam->SetFollow(target);
    FrameLoop::Tick(0.1f);

    // As the pose bookmarks do: clear the follow target, then force the camera to the target's pose.
    const Vector3 position = target->position();
    const Quaternion rotation = target->rotation();
    vcam->SetFollow(nullptr);
    vcam->ForceCameraPosition(position, rotation);
    // Moves the target far away, so any link left over from the follow would show in the view.
    target->SetPosition({50.0f, 0.0f, 0.0f});
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(View().position(), position);

    // Attaching again needs no reset: the next tick takes the target's current position in place
    // of the forced one.
    vcam->SetFollow(target);
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(View().position(), (Vector3{50.0f, 0.0f, 0.0f}));
}

TEST_F(VirtualCameraTest, ADestroyedFollowTargetLeavesTheCameraAtItsLastPose) {
    target->SetPosition({7.0f, 0.0f, 0.0f});
    vcam->SetFollow(target);
    FrameLoop::Tick(0.1f);
    // The target is gone before the next tick, so the camera meets a dead target there. It must
    // report null from follow() and keep x = 7 without falling back to the origin.
    DestroyImmediate(&target->gameObject());
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(vcam->follow(), nullptr);
    EXPECT_EQ(View().position(), (Vector3{7.0f, 0.0f, 0.0f}));
}

TEST_F(VirtualCameraTest, CloningCopiesTheSettingsAndFollowsTheCopiedTarget) {
    GameObject* rig = GameObject::Create("rig");
    // The follow target is a child of the cloned object while the look-at target stands outside
    // it, which covers both ways a reference can be handled.
    GameObject* pivot = GameObject::Create("pivot", &rig->transform());
    auto* original = rig->AddComponent<VirtualCamera>();
    original->SetPriority(42);
    original->SetLens({30.0f, 1.0f, 50.0f, 5.0f});
    original->SetFollow(&pivot->transform());
    original->SetLookAt(target);
    original->SetFollowOffset({0.0f, 1.0f, 0.0f});

    GameObject* copyObject = Instantiate(*rig);
    auto* copy = copyObject->GetComponent<VirtualCamera>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->priority(), 42);
    EXPECT_FLOAT_EQ(copy->lens().fieldOfView, 30.0f);
    EXPECT_FLOAT_EQ(copy->lens().dutch, 5.0f);
    EXPECT_EQ(copy->followOffset(), (Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(copy->follow(), copyObject->transform().Find("pivot")) << "a target inside the copy is remapped";
    EXPECT_EQ(copy->lookAt(), target) << "a target outside the copy is kept";
}

// The limits are already applied when the lens is read back, so no tick is needed. A field of view
// of 0 becomes 1, 500 becomes 179, and a near plane of -1 becomes 0.0001.
TEST_F(VirtualCameraTest, LensValuesStayWithinWhatTheCameraAccepts) {
    struct Case {
        LensSettings in;
        float fov, nearPlane;
    };
    for (const Case c : {Case{{0.0f, 0.3f, 100.0f, 0.0f}, 1.0f, 0.3f},
                         {{500.0f, 0.3f, 100.0f, 0.0f}, 179.0f, 0.3f},
                         {{60.0f, -1.0f, 100.0f, 0.0f}, 60.0f, 1e-4f}}) {
        SCOPED_TRACE(c.in.fieldOfView);
        vcam->SetLens(c.in);
        EXPECT_FLOAT_EQ(vcam->lens().fieldOfView, c.fov);
        EXPECT_FLOAT_EQ(vcam->lens().nearClipPlane, c.nearPlane);
        // Holds for each case: whatever the near plane was raised to, the far plane must lie
        // beyond it.
        EXPECT_GT(vcam->lens().farClipPlane, vcam->lens().nearClipPlane);
    }
}

} // namespace Engine::Tests
