#pragma once

#include "engine/core/HookToken.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"

namespace Engine {

class Camera;

// Frame-loop hooks of the renderer; destroying it unhooks them.
struct RenderHooks {
    HookToken render;     // FramePhase::Render: RenderSystem::RenderFrame
    HookToken endOfFrame; // FramePhase::EndOfFrame: pending screen captures
    HookToken present;    // FramePhase::Present: swaps the window's buffers (when asked for)
};

// Draws the frame: every enabled camera by depth, each over the renderers of its culling mask, with
// the lights and RenderSettings of the moment. Cameras drawing to the screen go through an internal
// target of renderScale × the screen size when the scale is not 1.
class RenderSystem {
public:
    // Hooks RenderFrame, the end-of-frame captures and (with swapBuffers) Window::Swap into the frame
    // loop. Keep the returned hooks alive for as long as the game should draw.
    [[nodiscard]] static RenderHooks Install(bool swapBuffers = true);

    static void RenderFrame();
    // Draws one camera into its target now (the screen at full size when it has none).
    static void RenderCamera(Camera& camera);

    [[nodiscard]] static float renderScale();
    // Clamped to 0.1..2.
    static void SetRenderScale(float scale);

    // The lights and settings of the moment in the form shaders take.
    [[nodiscard]] static LightingState CollectLighting();
    // Totals of the last RenderFrame (or RenderCamera).
    [[nodiscard]] static const DrawListStats& lastStats();
};

} // namespace Engine
