/*
 * Stages a temporary instance of a prefab, measures its renderers, fits the camera round the
 * measured box and copies the drawn pixels into a new texture. A scope guard owns the instance, so
 * the early return removes it as well as the normal end. A blank picture is returned when there is
 * no camera, device or renderer to draw with. The projection, clipping and culling values stay on
 * the camera after the call.
 */
#include "Ostrane.Kavi7/city/CameraPreviewRenderer.h"

#include <algorithm>

#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

// Far below the map, where no city object stands.
constexpr Engine::Vector3 StagePosition{0.f, -10000.f, 0.f};

// Recurses because the layer is set object by object; a child left on its old layer would be
// culled from the picture.
void PutOnLayer(Engine::Transform& root, int layer) {
    root.gameObject().SetLayer(layer);
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        PutOnLayer(root.GetChild(i), layer);
    }
}

// The first renderer's box replaces the initial one instead of extending it, which would pull the
// default box into the result. False means there was no renderer and the box is unchanged.
bool RenderedBounds(const Engine::GameObject& model, Engine::Bounds& box) {
    bool any = false;
    for (const Engine::Renderer* renderer : model.GetComponentsInChildren<Engine::Renderer>()) {
        if (!any) {
            box = renderer->bounds();
            any = true;
        } else {
            box.Encapsulate(renderer->bounds());
        }
    }
    return any;
}

// Removes the staged model however the render ends.
struct StagedModel {
    Engine::GameObject* object;
    ~StagedModel() { Engine::DestroyImmediate(object); }
};

} // namespace

CameraPreviewRenderer::CameraPreviewRenderer(Engine::Camera& previewCamera) : camera(&previewCamera) {}

std::shared_ptr<Engine::Texture2D> CameraPreviewRenderer::Render(const Engine::Prefab& prefab,
                                                                 const PreviewSettings& settings) {
    Engine::Camera* lens = camera.get();
    if (lens == nullptr || Engine::RenderDevice::current() == nullptr) {
        return BlankPreviewRenderer().Render(prefab, settings);
    }
    const StagedModel staged{Engine::Instantiate(prefab, {})};
    staged.object->transform().SetPosition(StagePosition);
    PutOnLayer(staged.object->transform(), PreviewLayer);
    Engine::Bounds box;
    if (!RenderedBounds(*staged.object, box)) {
        return BlankPreviewRenderer().Render(prefab, settings);
    }

    // The camera frames the bounds' sphere, so the model fits whichever way the rig looks at it.
    const float radius = std::max(box.extents.magnitude(), 0.01f);
    const float margin = std::clamp(settings.margin, -PreviewSettings::MaxMargin, PreviewSettings::MaxMargin);
    Engine::Transform& rig = lens->transform();
    // With radius 5 the camera stands 11 back, so the sphere spans depths 6 to 16, inside the far
    // plane at 22.
    rig.SetPosition(box.center - rig.forward() * (radius * 2.f + 1.f));
    lens->SetOrthographic(true);
    lens->SetOrthographicSize(radius * (1.f + margin));
    lens->SetNearClipPlane(0.01f);
    lens->SetFarClipPlane(radius * 4.f + 2.f);
    lens->SetCullingMask(1 << PreviewLayer);
    lens->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    lens->SetBackgroundColor(Engine::Color{0.f, 0.f, 0.f, 0.f});

    Engine::RenderTexture* target = Engine::RenderTexture::GetTemporary(PreviewSettings::Size, PreviewSettings::Size,
                                                                        24, Engine::RenderTextureFormat::ARGB32);
    Engine::RenderTexture* previous = Engine::RenderTexture::active();
    lens->SetTargetTexture(target);
    lens->Render();
    lens->SetTargetTexture(nullptr);
    // ReadPixels takes its pixels from the active target, so the previous one is put back before
    // the temporary is released.
    Engine::RenderTexture::SetActive(target);
    auto picture = std::make_shared<Engine::Texture2D>(PreviewSettings::Size, PreviewSettings::Size,
                                                       Engine::TextureFormat::RGBA32, false);
    Engine::Graphics::ReadPixels(*picture, 0, 0, PreviewSettings::Size, PreviewSettings::Size, 0, 0);
    picture->Apply(false);
    Engine::RenderTexture::SetActive(previous);
    Engine::RenderTexture::ReleaseTemporary(target);
    return picture;
}

} // namespace Ostrane::Kavi7::City
