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
    // Everything a clone copies (the target texture is an asset: the clone draws into the same one).
    struct Settings {
        float fieldOfView = 60.0f;
        float nearClipPlane = 0.3f;
        float farClipPlane = 1000.0f;
        bool orthographic = false;
        float orthographicSize = 5.0f;
        Rect rect{0, 0, 1, 1};
        float depth = 0.0f;
        int cullingMask = -1;
        CameraClearFlags clearFlags = CameraClearFlags::Skybox;
        Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
        Ref<RenderTexture> targetTexture;
        bool renderPostProcessing = false;
    };

    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    [[nodiscard]] static Camera* main();
    // Enabled cameras on active objects, by ascending depth (creation order among equals).
    [[nodiscard]] static std::vector<Camera*> allCameras();
    // The same into `cameras` (cleared first), keeping its capacity: no allocation once it is big enough.
    static void GetAllCameras(std::vector<Camera*>& cameras);
    [[nodiscard]] static const std::vector<Camera*>& everyCamera();

    [[nodiscard]] float fieldOfView() const { return settings.fieldOfView; }
    void SetFieldOfView(float degrees);
    [[nodiscard]] float nearClipPlane() const { return settings.nearClipPlane; }
    void SetNearClipPlane(float distance) { settings.nearClipPlane = distance; }
    [[nodiscard]] float farClipPlane() const { return settings.farClipPlane; }
    void SetFarClipPlane(float distance) { settings.farClipPlane = distance; }
    [[nodiscard]] bool orthographic() const { return settings.orthographic; }
    void SetOrthographic(bool value) { settings.orthographic = value; }
    // Half the view's height in world units, for orthographic cameras.
    [[nodiscard]] float orthographicSize() const { return settings.orthographicSize; }
    void SetOrthographicSize(float value) { settings.orthographicSize = value; }
    // Normalised rect of the target the camera draws into (0..1, origin bottom-left).
    [[nodiscard]] Rect rect() const { return settings.rect; }
    void SetRect(Rect value) { settings.rect = value; }
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;
    [[nodiscard]] float depth() const { return settings.depth; }
    void SetDepth(float value) { settings.depth = value; }
    [[nodiscard]] int cullingMask() const { return settings.cullingMask; }
    void SetCullingMask(int value) { settings.cullingMask = value; }
    [[nodiscard]] CameraClearFlags clearFlags() const { return settings.clearFlags; }
    void SetClearFlags(CameraClearFlags value) { settings.clearFlags = value; }
    [[nodiscard]] Color backgroundColor() const { return settings.backgroundColor; }
    void SetBackgroundColor(Color value) { settings.backgroundColor = value; }
    // Draws through the post-processing chain of the volumes (bloom, grading, tonemapping, lookups):
    // the scene goes to an HDR target first. Off by default. Cameras that clear only depth or nothing
    // skip the chain, since it would replace what earlier cameras drew below them.
    [[nodiscard]] bool renderPostProcessing() const { return settings.renderPostProcessing; }
    void SetRenderPostProcessing(bool value) { settings.renderPostProcessing = value; }
    [[nodiscard]] RenderTexture* targetTexture() const { return settings.targetTexture.get(); }
    void SetTargetTexture(RenderTexture* texture) { settings.targetTexture = Ref<RenderTexture>(texture); }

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

    Settings settings;
};

} // namespace Engine
