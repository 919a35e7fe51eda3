#pragma once

namespace Engine {

class LayoutGroup;
class RectTransform;

// Runs the layout: first every element's horizontal sizes (children before parents), then the
// controllers' horizontal placement (parents before children, size fitters before groups), then the same
// vertically. Marked layouts are rebuilt once, before the canvases draw.
class LayoutRebuilder {
public:
    // Queues a rebuild from the outermost layout group above `rect` (or from `rect` when it controls
    // its own layout); nothing happens when no layout is involved.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Rebuilds the layout of `layoutRoot` and below now.
    static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
    // Rebuilds what was queued, and what changed under a layout group since the last call (children
    // added, removed, switched on or off, resized). Canvas::ForceUpdateCanvases calls it.
    static void RebuildPending();

    static void Register(LayoutGroup& group);
    static void Unregister(LayoutGroup& group);
};

} // namespace Engine
