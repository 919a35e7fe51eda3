#pragma once

#include <cstdint>

#include "engine/math/Matrix4x4.h"

namespace Engine {

class RenderTexture;
class VolumeStack;

// What the passes need to know about the camera that drew the scene.
struct PostCamera {
    Matrix4x4 view = Matrix4x4::identity; // world to eye (OpenGL eye space, looking down -z)
    Matrix4x4 projection = Matrix4x4::identity;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Where the result goes in the destination, in pixels from the bottom left; a width or height of 0
    // means the whole destination.
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
};

// A device render target (0 = the back buffer) and its size in pixels.
struct PostTarget {
    uint32_t target = 0;
    int width = 1;
    int height = 1;
};

// The post-processing chain of a camera. Main thread only.
class PostProcessing {
public:
    // Draws `sceneColor` (the camera's HDR picture, RGBA16F, linear) through the chain into
    // `destination` (null: the back buffer) at the camera's viewport:
    //   fog -> depth of field -> bloom (with lens dirt) -> post exposure, colour filter, contrast,
    //   hue shift, saturation -> tonemapping to [0, 1] -> colour lookup -> depth-faded lookup.
    // Each step runs only when the blended `stack` switches it on (Bloom intensity > 0; Fog present in
    // some contributing volume; DepthOfField mode not Off; a lookup with a valid texture and a non-zero
    // amount). The result stays linear: no sRGB encoding, like the rest of the renderer.
    // `sceneDepth`, when given, holds the linear eye depth of each pixel in world units in its red
    // channel (an RGBA16F colour target the camera path fills; clear it to 0 or to the far plane for
    // sky). Without it fog, depth of field and the depth-faded lookup are skipped.
    // sceneColor is read, never written. On return the destination is bound and the render state is
    // opaque with depth test and writes off. Without a device nothing happens; on the null device the
    // scene is copied to the destination unchanged.
    // A pass the driver cannot compile is logged once per device and the scene is then copied as is.
    // Throws ArgumentException when destination is sceneColor (or sceneDepth).
    // The camera's viewport picks the same part of sceneColor (and sceneDepth) as of the destination,
    // in proportion to their sizes; the passes before the last work on the whole scene texture.
    static void Render(const VolumeStack& stack, RenderTexture& sceneColor, RenderTexture* sceneDepth,
                       RenderTexture* destination, const PostCamera& camera);
    // The same into a device target (for the camera path, which draws into raw targets).
    static void Render(const VolumeStack& stack, RenderTexture& sceneColor, RenderTexture* sceneDepth,
                       const PostTarget& destination, const PostCamera& camera);

    // The linear eye depth of what the camera drew into `scene` (a single-sample target with a depth
    // buffer), in a new temporary texture in the form `sceneDepth` expects; release it with
    // RenderTexture::ReleaseTemporary. Null when the device keeps no readable depth (the null device,
    // multisampled targets, targets without depth).
    [[nodiscard]] static RenderTexture* LinearizeDepth(RenderTexture& scene, const PostCamera& camera);
};

} // namespace Engine
