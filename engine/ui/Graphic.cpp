/*
 * Builds a mesh for a rectangle on demand and animates a colour multiplied over it. Changes set a
 * flag or raise a counter, and the work waits until mesh() is called, which refills the vertices
 * through OnPopulateMesh and raises the version. The vertex colour is baked into the mesh, so
 * SetColor dirties it; the renderer colour in `tint` is kept apart, so a fade leaves the mesh
 * alone. One coroutine handle holds the running fade, and CrossFadeColor stops that fade before it
 * sets or animates a new colour.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/render/Shader.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Graphic::Graphic() {
    gameObject().GetOrAddComponent<RectTransform>();
}

void Graphic::SetColor(Color value) {
    if (graphicSettings.color != value) {
        graphicSettings.color = value;
        SetVerticesDirty();
    }
}

// Adds the component when the lookup finds none, so callers get a reference without a null check.
RectTransform& Graphic::rectTransform() const {
    auto* rect = rectCache.Get(gameObject());
    return rect != nullptr ? *rect : *gameObject().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (const Transform* at = &transform(); at != nullptr; at = at->parent()) {
        if (auto* found = at->gameObject().GetComponent<Canvas>(); found != nullptr && found->enabled()) {
            return found;
        }
    }
    return nullptr;
}

Shader* Graphic::shader() const {
    return Shader::Find("UI/Default");
}

void Graphic::SetVerticesDirty() {
    verticesDirty = true;
}

void Graphic::SetMaterialDirty() {
    ++materialChanges;
}

void Graphic::SetLayoutDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetRendererColor(Color value) {
    tint = value;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) {
        return;
    }
    // The fade starts from the colour reached so far, so replacing a half-finished fade causes no
    // jump.
    const Color from = tint;
    const Color to{useRGB ? target.r : from.r, useRGB ? target.g : from.g, useRGB ? target.b : from.b,
                   useAlpha ? target.a : from.a};
    StopCoroutine(fade);
    fade = {};
    // This also keeps a zero duration out of FadeRoutine, which divides by it.
    if (duration <= 0.0f || !gameObject().activeInHierarchy()) {
        tint = to;
        return;
    }
    fade = StartCoroutine(FadeRoutine(from, to, duration, ignoreTimeScale));
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

// The first step lands inside the call, with the current frame's delta, as the platform's fades do.
Coroutine Graphic::FadeRoutine(Color from, Color to, float duration, bool ignoreTimeScale) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        // The last frame usually overshoots: 0.55 s into a 0.5 s fade gives 1.1, clamped to 1.
        tint = Color::Lerp(from, to, std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    tint = to;
}

bool Graphic::Raycast(Vector2, const Camera*) const {
    return true;
}

const VertexHelper& Graphic::mesh() {
    return mesh(rectTransform().rect());
}

const VertexHelper& Graphic::mesh(const Rect& current) {
    if (current != lastRect) {
        lastRect = current;
        verticesDirty = true;
    }
    if (verticesDirty) {
        // Cleared before the refill, so a SetVerticesDirty() made inside OnPopulateMesh still
        // counts for the next call.
        verticesDirty = false;
        vertices.Clear();
        OnPopulateMesh(vertices);
        ++version;
    }
    return vertices;
}

void Graphic::OnEnable() {
    SetVerticesDirty();
}

void Graphic::OnDisable() {
    // The colour stays where the stopped fade left it; enabling again does not resume the fade.
    StopCoroutine(fade);
    fade = {};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform().rect();
    vh.AddRect(r.min(), r.max(), {0, 0}, {1, 1}, graphicSettings.color);
}

void Graphic::CopyGraphicSettingsTo(Graphic& copy) const {
    copy.graphicSettings = graphicSettings;
    copy.tint = tint;
}

} // namespace Engine
