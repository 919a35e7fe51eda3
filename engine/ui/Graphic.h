#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/detail/CachedComponent.h"

namespace Engine {

class Camera;
class Canvas;
class Object;
class RectTransform;
class Shader;

// Something the canvas draws: a mesh in the graphic's own rectangle, filled by OnPopulateMesh, drawn
// with mainTexture() and shader(). The canvas batches neighbouring graphics of the same texture and
// shader into one draw. Every graphic has a RectTransform (added with it when missing).
//
// The colour drawn is the vertex colour (subclasses put color() into it) times the renderer colour (what
// CrossFadeColor and CrossFadeAlpha animate, white at first) times the alpha of the canvas groups above.
class Graphic : public Behaviour {
public:
    struct Settings {
        Color color = Color::white;
        bool raycastTarget = true;
    };

    Graphic();

    [[nodiscard]] Color color() const { return graphicSettings.color; }
    void SetColor(Color value);
    // Whether the pointer can hit this graphic (the event system's raycast).
    [[nodiscard]] bool raycastTarget() const { return graphicSettings.raycastTarget; }
    void SetRaycastTarget(bool value) { graphicSettings.raycastTarget = value; }

    [[nodiscard]] RectTransform& rectTransform() const;
    // The nearest enabled canvas above (or on) this object; null outside any canvas.
    [[nodiscard]] Canvas* canvas() const;

    // The texture drawn (a Texture2D or a render texture); null draws plain white.
    [[nodiscard]] virtual Object* mainTexture() const { return nullptr; }
    // The shader drawn with; the UI default unless a subclass needs its own.
    [[nodiscard]] virtual Shader* shader() const;

    // The mesh is refilled (OnPopulateMesh) before the next draw.
    void SetVerticesDirty();
    // The texture or shader changed: the batches are regrouped before the next draw.
    void SetMaterialDirty();
    // Preferred sizes may have changed: the layout above is rebuilt before the next draw.
    void SetLayoutDirty();

    // The renderer colour, which multiplies the graphic's own colour.
    [[nodiscard]] Color rendererColor() const { return tint; }
    void SetRendererColor(Color value);

    // Fades the renderer colour to `target` over `duration` seconds, of real time when ignoreTimeScale.
    // useAlpha and useRGB choose the channels that move (the others keep their value). A new fade replaces
    // a running one; a duration of 0 or an inactive object sets the colour at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Whether a screen point that lies inside the rectangle hits the graphic (beyond the rectangle test
    // the raycaster already made). True for a plain rectangle.
    [[nodiscard]] virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // The mesh in the graphic's own space, refilled first when dirty or when the rectangle changed. Valid
    // until the next change. The canvas passes the rectangle it already knows.
    [[nodiscard]] const VertexHelper& mesh();
    [[nodiscard]] const VertexHelper& mesh(const Rect& currentRect);
    // Changes whenever the mesh was refilled.
    [[nodiscard]] uint64_t meshVersion() const { return version; }
    [[nodiscard]] bool isMeshDirty() const { return verticesDirty; }
    // Counts material changes, for the batcher.
    [[nodiscard]] uint64_t materialVersion() const { return materialChanges; }

    void OnEnable() override;
    void OnDisable() override;

    // Called by the canvas when the graphic's rectangle changed size or place within its pivot.
    virtual void OnRectTransformDimensionsChange() { SetVerticesDirty(); }

protected:
    // Fills `vh` (already cleared) with the mesh of the graphic, in the rectangle's space. The default is
    // the whole rectangle in color().
    virtual void OnPopulateMesh(VertexHelper& vh);
    // For CloneInto overrides: copies the base's settings into the copy.
    void CopyGraphicSettingsTo(Graphic& copy) const;

private:
    friend class Canvas;

    Coroutine FadeRoutine(Color from, Color to, float duration, bool ignoreTimeScale);

    Settings graphicSettings;
    Color tint = Color::white;
    VertexHelper vertices;
    uint64_t version = 1;
    uint64_t materialChanges = 0;
    Rect lastRect{0, 0, -1, -1}; // the rectangle the mesh was filled for
    CoroutineHandle fade;
    bool verticesDirty = true;
    detail::CachedComponent<RectTransform> rectCache;
};

} // namespace Engine
