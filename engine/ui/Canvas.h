#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

namespace detail {
class CanvasBatcher;
class CanvasTree;
} // namespace detail

// A screen-space overlay the UI is drawn on: the root canvas's rectangle covers the screen (divided by
// the scale factor), and world positions below it are screen pixels (origin bottom-left). Canvases draw
// after the scene and its post-processing, in ascending sortingOrder (ties in the order they were
// made); the pointer meets them in the opposite order. A canvas below another canvas draws as part of
// its root; with overrideSorting it takes the pointer at its own sortingOrder.
class Canvas final : public Behaviour {
public:
    struct Settings {
        int sortingOrder = 0;
        bool overrideSorting = false;
        float scaleFactor = 1.0f;
    };

    Canvas();
    ~Canvas() override;

    [[nodiscard]] int sortingOrder() const { return settings.sortingOrder; }
    void SetSortingOrder(int value) { settings.sortingOrder = value; }
    [[nodiscard]] bool overrideSorting() const { return settings.overrideSorting; }
    void SetOverrideSorting(bool value) { settings.overrideSorting = value; }
    // The root's scale from canvas units to pixels (a CanvasScaler sets it each frame). Values at or below
    // zero are ignored with a warning.
    [[nodiscard]] float scaleFactor() const { return settings.scaleFactor; }
    void SetScaleFactor(float value);

    // No enabled canvas above this one.
    [[nodiscard]] bool isRootCanvas() const;
    [[nodiscard]] Canvas& rootCanvas();
    // The pixels the canvas covers: the whole screen for an overlay.
    [[nodiscard]] Rect pixelRect() const;
    // The order the pointer meets this canvas by: its own when root or overriding, else its parent's.
    [[nodiscard]] int effectiveSortingOrder() const;

    // Every canvas that exists, enabled or not, in the order they were made.
    [[nodiscard]] static const std::vector<Canvas*>& all();
    // Brings every enabled root canvas up to date: scalers, screen rectangle, pending layout rebuilds,
    // willRenderCanvases, then every RectTransform's Transform below it. Runs before each UI draw.
    static void ForceUpdateCanvases();
    // Raised inside ForceUpdateCanvases, after the root rectangles are set and before positions are written.
    [[nodiscard]] static Event<>& willRenderCanvases();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    friend class EventSystem;
    friend class UISystem;

    void UpdateRoot(int screenWidth, int screenHeight);
    // Syncs the tree and writes the positions below this canvas.
    void RefreshTree();

    Settings settings;
    std::unique_ptr<detail::CanvasBatcher> batcher;
    std::unique_ptr<detail::CanvasTree> tree;
    int creation = 0;
};

} // namespace Engine
