/*
 * Checks the conversions between world, viewport and screen coordinates for four camera setups.
 * Make builds the view and projection matrices from a setup, and the tests send points through
 * CameraMath and back, or compare them with values worked out by hand. In both screen and viewport
 * coordinates, z carries the distance along the camera's forward direction.
 */
#include <gtest/gtest.h>

#include "engine/render/CameraMath.h"

namespace Engine {
namespace {

struct CameraSetup {
    const char* name;
    Vector3 position;
    Quaternion rotation;
    bool orthographic;
    Rect pixelRect;
};

// The orthographic view is 10 units high and its width follows the aspect: 800 x 600 gives about
// 6.67 to either side. Both projections share the near plane 0.3 and far plane 1000.
CameraMath Make(const CameraSetup& s) {
    CameraMath m;
    m.worldToCamera = CameraMath::WorldToCameraMatrix(s.position, s.rotation);
    const float aspect = s.pixelRect.width / s.pixelRect.height;
    m.projection = s.orthographic ? Matrix4x4::Ortho(-5 * aspect, 5 * aspect, -5, 5, 0.3f, 1000)
                                  : Matrix4x4::Perspective(60, aspect, 0.3f, 1000);
    m.pixelRect = s.pixelRect;
    return m;
}

// Some tests pick setups by index, so new entries belong at the end.
const CameraSetup Setups[] = {
    {"perspective at origin", Vector3::zero, Quaternion::identity, false, Rect(0, 0, 1280, 720)},
    {"rotated and moved", Vector3(10, 25, -30), Quaternion::Euler(35, 120, 0), false, Rect(0, 0, 1920, 1080)},
    {"half-screen viewport", Vector3(-3, 4, 5), Quaternion::Euler(10, -70, 5), false, Rect(640, 0, 640, 720)},
    {"orthographic", Vector3(0, 50, 0), Quaternion::Euler(90, 0, 0), true, Rect(0, 0, 800, 600)},
};

TEST(CameraMath, ScreenToRayToWorldToScreenRoundTrips) {
    for (const CameraSetup& s : Setups) {
        SCOPED_TRACE(s.name);
        const CameraMath m = Make(s);
        // These pixels are relative to the viewport; its corner is added below, which matters for
        // the half-screen setup that starts at x = 640.
        for (const Vector2 pixel : {Vector2(0, 0), Vector2(s.pixelRect.width * 0.5f, s.pixelRect.height * 0.5f),
                                    Vector2(s.pixelRect.width - 1, 17)}) {
            const Vector3 screen(s.pixelRect.x + pixel.x, s.pixelRect.y + pixel.y, 0);
            const Ray ray = m.ScreenPointToRay(screen);
            const Vector3 world = ray.GetPoint(42.0f);
            const Vector3 back = m.WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, screen.x, 0.05f);
            EXPECT_NEAR(back.y, screen.y, 0.05f);
            // WorldToScreenPoint left the depth in back.z, and that is what lets the pixel lead
            // back to the same world point.
            const Vector3 again = m.ScreenToWorldPoint(back);
            EXPECT_NEAR((again - world).magnitude(), 0.0f, 0.05f);
        }
    }
}

TEST(CameraMath, DepthIsTheDistanceAlongTheCameraForward) {
    // Uses the moved and rotated camera, so that depth cannot be mistaken for the world z.
    const CameraSetup s = Setups[1];
    const CameraMath m = Make(s);
    const Vector3 forward = s.rotation * Vector3::forward;
    const Vector3 ahead = s.position + forward * 12.0f;
    const Vector3 viewport = m.WorldToViewportPoint(ahead);
    EXPECT_NEAR(viewport.x, 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.z, 12.0f, 1e-3f);
    EXPECT_LT(m.WorldToViewportPoint(s.position - forward * 3.0f).z, 0.0f) << "behind the camera";
}

TEST(CameraMath, RaysStartOnTheNearPlaneAndLookForward) {
    // With the camera at the origin and unrotated, the near plane lies at world z = 0.3.
    const CameraSetup s = Setups[0];
    const CameraMath m = Make(s);
    const Ray centre = m.ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(centre.origin.z, 0.3f, 1e-4f);
    EXPECT_EQ(centre.direction(), Vector3::forward);
    const Ray topRight = m.ViewportPointToRay({1, 1, 0});
    EXPECT_GT(topRight.direction().x, 0.0f) << "screen x grows to the camera's right";
    EXPECT_GT(topRight.direction().y, 0.0f) << "screen y grows upwards";
}

TEST(CameraMath, ScreenAndViewportConvertThroughThePixelRect) {
    const CameraMath m = Make(Setups[2]);
    // (960 - 640) / 640 = 0.5 and 360 / 720 = 0.5, while z passes through unchanged. The other
    // way, x = 0 maps to the left border at 640 and y = 1 to the top at 720.
    const Vector3 viewport = m.ScreenToViewportPoint({960, 360, 7});
    EXPECT_EQ(viewport, Vector3(0.5f, 0.5f, 7));
    EXPECT_EQ(m.ViewportToScreenPoint({0, 1, 2}), Vector3(640, 720, 2));
}

} // namespace
} // namespace Engine
