#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// Draws the renderers on the layers of its culling mask into its target texture, or the screen when
// it has none, within its normalised viewport rect. Enabled cameras are drawn every frame by
// ascending depth; Render() draws one camera at once whether enabled or not.
class Camera final : public Behaviour {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    [[nodiscard]] static Camera* main();
    // Enabled cameras on active objects, by ascending depth (creation order among equals).
    [[nodiscard]] static std::vector<Camera*> allCameras();
    // The same into `cameras` (cleared first), keeping its capacity: no allocation once it is big enough.
    static void GetAllCameras(std::vector<Camera*>& cameras);
    [[nodiscard]] static const std::vector<Camera*>& everyCamera();

    [[nodiscard]] float fieldOfView() const { return fov; }
    void SetFieldOfView(float degrees);
    [[nodiscard]] float nearClipPlane() const { return nearPlane; }
    void SetNearClipPlane(float distance) { nearPlane = distance; }
    [[nodiscard]] float farClipPlane() const { return farPlane; }
    void SetFarClipPlane(float distance) { farPlane = distance; }
    [[nodiscard]] bool orthographic() const { return ortho; }
    void SetOrthographic(bool value) { ortho = value; }
    // Half the view's height in world units, for orthographic cameras.
    [[nodiscard]] float orthographicSize() const { return orthoSize; }
    void SetOrthographicSize(float value) { orthoSize = value; }
    // Normalised rect of the target the camera draws into (0..1, origin bottom-left).
    [[nodiscard]] Rect rect() const { return viewportRect; }
    void SetRect(Rect value) { viewportRect = value; }
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;
    [[nodiscard]] float depth() const { return drawDepth; }
    void SetDepth(float value) { drawDepth = value; }
    [[nodiscard]] int cullingMask() const { return mask; }
    void SetCullingMask(int value) { mask = value; }
    [[nodiscard]] CameraClearFlags clearFlags() const { return clear; }
    void SetClearFlags(CameraClearFlags value) { clear = value; }
    [[nodiscard]] Color backgroundColor() const { return background; }
    void SetBackgroundColor(Color value) { background = value; }
    // Draws through the post-processing chain of the volumes (bloom, grading, tonemapping, lookups):
    // the scene goes to an HDR target first. Off by default. Cameras that clear only depth or nothing
    // skip the chain, since it would replace what earlier cameras drew below them.
    [[nodiscard]] bool renderPostProcessing() const { return postProcessing; }
    void SetRenderPostProcessing(bool value) { postProcessing = value; }
    [[nodiscard]] RenderTexture* targetTexture() const { return target.get(); }
    void SetTargetTexture(RenderTexture* texture) { target = Ref<RenderTexture>(texture); }

    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 projectionMatrix() const;
    [[nodiscard]] Matrix4x4 cameraToWorldMatrix() const;

    // Screen points are pixels of the target (origin bottom-left), viewport points 0..1 over the
    // camera's rect; z is the distance in front of the camera.
    [[nodiscard]] Ray ScreenPointToRay(Vector3 position) const;
    [[nodiscard]] Ray ViewportPointToRay(Vector3 position) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 position) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 position) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 position) const;
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 position) const;
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 position) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 position) const;

    // Draws this camera now into its target (the screen when none).
    void Render();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

    // The view for a target of the given pixel size (the render system's scaled screen target).
    [[nodiscard]] RenderView MakeView(uint32_t gpuTarget, int targetWidth, int targetHeight) const;
    [[nodiscard]] CameraMath math() const;

private:
    [[nodiscard]] std::pair<int, int> TargetSize() const;

    float fov = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    bool ortho = false;
    float orthoSize = 5.0f;
    Rect viewportRect{0, 0, 1, 1};
    float drawDepth = 0.0f;
    int mask = -1;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background{0.192f, 0.302f, 0.475f, 0.0f};
    Ref<RenderTexture> target;
    bool postProcessing = false;
};

} // namespace Engine
