#pragma once

#include <vector>

#include "engine/core/HookToken.h"

namespace Engine {

class Canvas;

// Totals of the last UISystem::Render.
struct UIRenderStats {
    int canvases = 0;
    int drawCalls = 0;
    int batches = 0;
    int vertices = 0;
    int rebuiltCanvases = 0; // canvases whose vertex buffer had to be rebuilt this frame
};

// Draws the overlay canvases into the back buffer after the cameras and their post-processing, at the
// full screen size whatever the render scale.
class UISystem {
public:
    // Hooks Render into the frame's render phase, after the scene. Keep the token alive while the UI
    // should draw.
    [[nodiscard]] static HookToken Install();

    // Brings the canvases up to date (Canvas::ForceUpdateCanvases) and draws them (SortedRootCanvases).
    // Without a render device it only updates.
    static void Render();

    // The enabled canvases that draw on their own in drawing order (ascending sort order, ties in creation
    // order): the root canvases and the nested ones that override sorting. Valid until canvases are
    // made, destroyed, enabled or disabled.
    [[nodiscard]] static const std::vector<Canvas*>& SortedRootCanvases();

    [[nodiscard]] static const UIRenderStats& lastStats();
};

} // namespace Engine
