/*
 * Turns the cameras, renderers and lights of the moment into device commands. RenderFrame collects
 * the lighting once, then sends each camera through Draw, which gathers visible renderers into a
 * shared draw list, executes it and, when wanted, runs post-processing from an HDR temporary into
 * the real target. The draw list, camera vector, totals and render scale live in one static state,
 * so draws must not nest. The frame ends with the upscale or downscale copy, the device's
 * end-of-frame mark and the ageing of pooled textures.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/post/PostProcessing.h"
#include "engine/render/post/VolumeManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

struct SystemState {
    DrawList list;
    std::vector<Camera*> cameras;
    DrawListStats stats;
    float renderScale = 1.0f;
};

SystemState& State() {
    static SystemState state;
    return state;
}

// Refills the list with renderers that are enabled, active in the hierarchy and on a layer in the
// mask. The two prefetch stages are staggered: renderer 36 has its own memory requested at i = 12,
// its frame data at i = 24, and is collected at i = 36. The second stage reads the renderer
// itself, so it has to trail the first.
void Gather(DrawList& list, int cullingMask) {
    list.Clear();
    // Renderers live wherever their objects were made; asking for the ones a few steps ahead early
    // overlaps their cache misses instead of taking them one after another.
    constexpr std::size_t Ahead = 24;
    const std::vector<Renderer*>& renderers = Renderer::all();
    const std::size_t count = renderers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count) {
            const auto* ahead = reinterpret_cast<const char*>(renderers[i + Ahead]);
            for (int line = 0; line < 4; ++line) { // a mesh renderer is four lines; its filter is in the last
                __builtin_prefetch(ahead + 64 * line);
            }
        }
        if (i + Ahead / 2 < count) {
            renderers[i + Ahead / 2]->PrefetchFrameData(); // its own fields came in meanwhile
        }
        Renderer* renderer = renderers[i];
        // Each layer is one bit of the mask: with cullingMask 9 (binary 1001), layers 0 and 3 pass
        // and layer 1 does not.
        const GameObject& object = renderer->gameObject();
        // isVisibleToCameras, read together with the layer
        if (renderer->enabled() && object.activeInHierarchy() && (cullingMask & (1 << object.layer())) != 0) {
            renderer->Collect(list);
        }
    }
}

// Cameras that clear only depth, or nothing, build on the picture already in their target. A
// separate HDR buffer would not contain that picture, so they draw directly.
bool WantsPostProcessing(const Camera& camera) {
    return camera.renderPostProcessing() &&
           (camera.clearFlags() == CameraClearFlags::Skybox || camera.clearFlags() == CameraClearFlags::SolidColor);
}

// The camera's HDR picture goes through the volumes' chain into the real target.
void PostProcess(const RenderView& view, const Camera& camera, RenderTexture& scene, uint32_t target, int width,
                 int height) {
    // The volume stack is brought up to date first because the Render call below takes its
    // settings from it.
    VolumeManager::Update(VolumeManager::stack());
    PostCamera post;
    post.view = view.view;
    post.projection = view.projection;
    post.nearClip = camera.nearClipPlane();
    post.farClip = camera.farClipPlane();
    post.viewportX = view.viewportX;
    post.viewportY = view.viewportY;
    post.viewportWidth = view.viewportWidth;
    post.viewportHeight = view.viewportHeight;
    RenderTexture* depth = PostProcessing::LinearizeDepth(scene, post);
    PostProcessing::Render(VolumeManager::stack(), scene, depth, PostTarget{target, width, height}, post);
    // The linear depth is a pooled temporary that Render still reads, so it goes back only after
    // the chain has run.
    RenderTexture::ReleaseTemporary(depth);
}

// Draws one camera and adds its counts to the running totals; callers zero those first. With
// post-processing the scene goes to an HDR temporary of the target's size, and only the chain
// writes to the target itself.
void Draw(Camera& camera, uint32_t target, int width, int height, const LightingState& lighting) {
    SystemState& state = State();
    // The size check matters because GetTemporary throws for a width or height below 1.
    RenderTexture* hdr = WantsPostProcessing(camera) && width > 0 && height > 0
                             ? RenderTexture::GetTemporary(width, height, 24, RenderTextureFormat::DefaultHDR)
                             : nullptr;
    RenderView view = camera.MakeView(hdr != nullptr ? hdr->GpuTarget() : target, width, height);
    view.skybox = RenderSettings::skybox();
    Gather(state.list, camera.cullingMask());
    state.list.Execute(view, lighting);
    if (hdr != nullptr) {
        PostProcess(view, camera, *hdr, target, width, height);
        RenderTexture::ReleaseTemporary(hdr);
    }
    const DrawListStats& s = state.list.stats();
    state.stats.submitted += s.submitted;
    state.stats.culled += s.culled;
    state.stats.drawCalls += s.drawCalls;
}

} // namespace

RenderHooks RenderSystem::Install(bool swapBuffers) {
    RenderHooks hooks;
    hooks.render = FrameLoop::AddHook(FramePhase::Render, [] { RenderFrame(); });
    hooks.endOfFrame = FrameLoop::AddHook(FramePhase::EndOfFrame, [] { ScreenCapture::ProcessPending(); });
    if (swapBuffers) {
        // The window is looked up at each present, so the hook does nothing while there is none.
        hooks.present = FrameLoop::AddHook(FramePhase::Present, [] {
            if (Window* window = Window::current()) {
                window->Swap();
            }
        });
    }
    return hooks;
}

LightingState RenderSystem::CollectLighting() {
    LightingState lighting;
    lighting.ambient = RenderSettings::ambientLight();
    lighting.fog = RenderSettings::fog();
    lighting.fogColor = RenderSettings::fogColor();
    lighting.fogStart = RenderSettings::fogStartDistance();
    lighting.fogEnd = RenderSettings::fogEndDistance();
    for (const Light* light : Light::all()) {
        // Lights that add nothing are skipped before they can take one of the limited slots (4
        // directional, 32 point), where the first ones win.
        if (!light->isActiveAndEnabled() || light->intensity() <= 0.0f) {
            continue;
        }
        const Color color = light->color() * light->intensity();
        if (light->type() == LightType::Directional) {
            lighting.AddDirectional({light->transform().forward(), color});
        } else {
            // Any type other than Directional ends up here and is treated as a point light with a
            // range.
            lighting.AddPoint({light->transform().position(), light->range(), color});
        }
    }
    return lighting;
}

// Works outside the frame: it ignores renderScale, and it neither marks the end of a frame nor
// ages the texture pool. The totals restart, so lastStats then describes this camera alone.
void RenderSystem::RenderCamera(Camera& camera) {
    State().stats = {};
    const LightingState lighting = CollectLighting();
    if (RenderTexture* texture = camera.targetTexture()) {
        Draw(camera, texture->GpuTarget(), texture->width(), texture->height(), lighting);
    } else if (const RenderDevice* device = RenderDevice::current()) {
        Draw(camera, 0, device->backBufferWidth(), device->backBufferHeight(), lighting);
    }
}

void RenderSystem::RenderFrame() {
    RenderDevice* device = RenderDevice::current();
    // Returning before the reset leaves lastStats at the values of the last frame drawn.
    if (device == nullptr) {
        return;
    }
    SystemState& state = State();
    state.stats = {};
    device->ResetStats();
    const int screenWidth = device->backBufferWidth();
    const int screenHeight = device->backBufferHeight();
    RenderTexture* scaled = nullptr;
    // A 1920x1080 screen at scale 0.5 gives a 960x540 target. The lower bound of 1 covers tiny
    // windows: 3 pixels at 0.1 would round to 0, which GetTemporary rejects. A zero-sized screen
    // skips scaling altogether.
    if (state.renderScale != 1.0f && screenWidth > 0 && screenHeight > 0) {
        scaled =
            RenderTexture::GetTemporary(std::max(1, static_cast<int>(std::lround(screenWidth * state.renderScale))),
                                        std::max(1, static_cast<int>(std::lround(screenHeight * state.renderScale))),
                                        24, RenderTextureFormat::ARGB32);
    }
    const uint32_t screenTarget = scaled != nullptr ? scaled->GpuTarget() : 0;
    // Clear acts on the bound target, so the bind has to come first.
    device->BindRenderTarget(screenTarget);
    device->SetViewport(0, 0, scaled != nullptr ? scaled->width() : screenWidth,
                        scaled != nullptr ? scaled->height() : screenHeight);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(true, true, black); // what no camera covers stays black
    const LightingState lighting = CollectLighting();
    Camera::GetAllCameras(state.cameras);
    for (Camera* camera : state.cameras) {
        // A camera with its own texture draws at that texture's size, whatever the render scale.
        if (RenderTexture* texture = camera->targetTexture()) {
            Draw(*camera, texture->GpuTarget(), texture->width(), texture->height(), lighting);
        } else if (scaled != nullptr) {
            Draw(*camera, screenTarget, scaled->width(), scaled->height(), lighting);
        } else {
            Draw(*camera, 0, screenWidth, screenHeight, lighting);
        }
    }
    if (scaled != nullptr) {
        // The copy comes before the release, since a released texture may be handed to the next
        // caller that asks for an equal one.
        device->Blit(screenTarget, 0);
        RenderTexture::ReleaseTemporary(scaled);
    }
    device->BindRenderTarget(0);
    device->EndFrame();
    // The pool counts idle time in calls, so this runs once per frame, after the frame's
    // temporaries have been released.
    RenderTexture::CollectTemporaries();
    TextureCache::Sweep();
}

float RenderSystem::renderScale() {
    return State().renderScale;
}

void RenderSystem::SetRenderScale(float scale) {
    // Takes effect at the next RenderFrame. The old size's target is no longer requested and ages
    // out of the pool.
    State().renderScale = std::clamp(scale, 0.1f, 2.0f);
}

const DrawListStats& RenderSystem::lastStats() {
    return State().stats;
}

} // namespace Engine
