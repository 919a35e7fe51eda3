/*
 * Keeps a registry of canvases and brings the root ones up to date with the screen.
 * ForceUpdateCanvases first sizes each active root through UpdateRoot, then runs pending layout
 * rebuilds and the willRenderCanvases handlers, and last refreshes each root's tree. Root status
 * is not stored: it is worked out from the enabled canvases among the ancestors at each call, so
 * enabling, disabling or reparenting a canvas takes effect at the next query.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/CanvasBatcher.h"
#include "engine/ui/detail/CanvasTree.h"

namespace Engine {

namespace {

std::vector<Canvas*>& Registry() {
    // Never destroyed: canvases still alive at exit unregister after static destruction.
    static auto& registry = *new std::vector<Canvas*>();
    return registry;
}

// Raised for each canvas made, so a later canvas has a higher creation number.
int nextCreation = 0;

} // namespace

Canvas::Canvas()
    : batcher(std::make_unique<detail::CanvasBatcher>()), tree(std::make_unique<detail::CanvasTree>()),
      creation(++nextCreation) {
    // UpdateRoot dereferences the RectTransform without a check, so each canvas gets one here.
    gameObject().GetOrAddComponent<RectTransform>();
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

void Canvas::SetScaleFactor(float value) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative values.
    if (!(value > 0.0f)) {
        Debug::LogWarning("Canvas: a scale factor must be above 0, got " + std::to_string(value), this);
        return;
    }
    settings.scaleFactor = value;
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, and disabled canvases on the way are passed over.
    for (const Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
        if (const auto* above = at->gameObject().GetComponent<Canvas>(); above != nullptr && above->enabled()) {
            return false;
        }
    }
    return true;
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
        if (auto* above = at->gameObject().GetComponent<Canvas>(); above != nullptr && above->enabled()) {
            // No early exit: each enabled canvas found higher up replaces the last, so the topmost
            // one wins.
            root = above;
        }
    }
    return *root;
}

Rect Canvas::pixelRect() const {
    const RenderDevice* device = RenderDevice::current();
    return device != nullptr ? Rect(0, 0, static_cast<float>(device->backBufferWidth()),
                                    static_cast<float>(device->backBufferHeight()))
                             : Rect{};
}

int Canvas::effectiveSortingOrder() const {
    if (settings.overrideSorting) {
        return settings.sortingOrder;
    }
    for (const Transform* at = transform().parent(); at != nullptr; at = at->parent()) {
        if (const auto* above = at->gameObject().GetComponent<Canvas>(); above != nullptr && above->enabled()) {
            // The nearest enabled canvas above answers, and it may in turn defer to its own
            // parent. Below an overriding canvas of order 5, a canvas that does not override gets
            // 5.
            return above->effectiveSortingOrder();
        }
    }
    return settings.sortingOrder;
}

const std::vector<Canvas*>& Canvas::all() {
    return Registry();
}

Event<>& Canvas::willRenderCanvases() {
    static Event<> event;
    return event;
}

void Canvas::ForceUpdateCanvases() {
    const RenderDevice* device = RenderDevice::current();
    const int width = device != nullptr ? device->backBufferWidth() : 0;
    const int height = device != nullptr ? device->backBufferHeight() : 0;
    // By index: handlers of willRenderCanvases may make canvases.
    std::vector<Canvas*>& canvases = Registry();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        if (canvases[i]->isActiveAndEnabled() && canvases[i]->isRootCanvas()) {
            canvases[i]->UpdateRoot(width, height);
        }
    }
    // Layout needs the root sizes set above, and the handlers run after it so that they see
    // rebuilt layouts.
    LayoutRebuilder::RebuildPending();
    willRenderCanvases().Invoke();
    // Positions are written in a second pass so that changes made by layout and handlers are
    // included. Root status is tested again because a handler may have changed it.
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        if (canvases[i]->isActiveAndEnabled() && canvases[i]->isRootCanvas()) {
            canvases[i]->RefreshTree();
        }
    }
}

Component* Canvas::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<Canvas>();
    // Only the settings are copied; the batcher, tree and creation number are the copy's own, made
    // by its constructor.
    copy->settings = settings;
    return copy;
}

void Canvas::RefreshTree() {
    tree->Sync(transform());
    const RectTransform* rect = GetComponent<RectTransform>();
    tree->RefreshRects(rect != nullptr ? rect->ParentRectOrEmpty() : Rect{});
}

void Canvas::UpdateRoot(int screenWidth, int screenHeight) {
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
        const float factor = scaler->ComputeScaleFactor(screenWidth, screenHeight);
        // A factor that is not above zero leaves the previous scale in place, which keeps the
        // divisions below valid.
        if (factor > 0.0f) {
            settings.scaleFactor = factor;
        }
    }
    const float scale = settings.scaleFactor;
    Transform& own = transform();
    // Transform values are written only when they differ, so an unchanged canvas causes no writes.
    if (own.localScale() != Vector3{scale, scale, 1.0f}) {
        own.SetLocalScale({scale, scale, 1.0f});
    }
    if (own.localRotation() != Quaternion::identity) {
        own.SetLocalRotation(Quaternion::identity);
    }
    RectTransform& rect = *GetComponent<RectTransform>();
    // The size is in canvas units but the centre is in pixels: a 1920x1080 screen at scale 2 gives
    // size 960x540 and centre (960, 540).
    const Vector2 size{static_cast<float>(screenWidth) / scale, static_cast<float>(screenHeight) / scale};
    const Vector2 centre{static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f};
    RectTransform::Settings& s = rect.settings;
    if (s.anchorMin != Vector2::zero || s.anchorMax != Vector2::zero || s.pivot != Vector2{0.5f, 0.5f} ||
        s.sizeDelta != size || rect.anchoredPosition() != centre) {
        s.anchorMin = Vector2::zero;
        s.anchorMax = Vector2::zero;
        s.pivot = {0.5f, 0.5f};
        s.sizeDelta = size;
        s.anchoredPosition = centre;
        // The settings above are written straight into the rect, so its hasWritten flag has to be
        // cleared along with them.
        rect.hasWritten = false;
    }
}

} // namespace Engine
