#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

class Sprite;

// A sprite (or plain colour without one) drawn in the rectangle:
// - Simple: the sprite stretched over the rectangle; preserveAspect fits it inside, placed by the pivot.
// - Sliced: nine-slice by the sprite's border, corners unscaled (scaled down when the rectangle is
//   smaller than the borders); fillCenter false leaves the middle out. Without a border, as Simple.
// - Tiled: as Sliced, but the middle and the edges repeat the sprite at its own size (cut at the top
//   and right); a sprite without a border repeats whole. Without a sprite, as Simple.
// - Filled: the part fillAmount (0..1) of the picture, horizontally, vertically or radially from
//   fillOrigin, clockwise or not.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom-left,
    // 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top, 3 right; Radial360
    // 0 bottom, 1 right, 2 top, 3 left.

    struct Settings {
        std::shared_ptr<Sprite> sprite;
        Type type = Type::Simple;
        bool preserveAspect = false;
        bool fillCenter = true;
        FillMethod fillMethod = FillMethod::Radial360;
        float fillAmount = 1.0f;
        bool fillClockwise = true;
        int fillOrigin = 0;
        float pixelsPerUnitMultiplier = 1.0f;
    };

    [[nodiscard]] const std::shared_ptr<Sprite>& sprite() const { return settings.sprite; }
    void SetSprite(std::shared_ptr<Sprite> value);
    [[nodiscard]] Type type() const { return settings.type; }
    void SetType(Type value);
    [[nodiscard]] bool preserveAspect() const { return settings.preserveAspect; }
    void SetPreserveAspect(bool value);
    [[nodiscard]] bool fillCenter() const { return settings.fillCenter; }
    void SetFillCenter(bool value);
    [[nodiscard]] FillMethod fillMethod() const { return settings.fillMethod; }
    void SetFillMethod(FillMethod value);
    [[nodiscard]] float fillAmount() const { return settings.fillAmount; }
    // Clamped to [0, 1].
    void SetFillAmount(float value);
    [[nodiscard]] bool fillClockwise() const { return settings.fillClockwise; }
    void SetFillClockwise(bool value);
    [[nodiscard]] int fillOrigin() const { return settings.fillOrigin; }
    // Taken modulo the origins the fill method has.
    void SetFillOrigin(int value);
    [[nodiscard]] float pixelsPerUnitMultiplier() const { return settings.pixelsPerUnitMultiplier; }
    // Values at or below zero are ignored with a warning.
    void SetPixelsPerUnitMultiplier(float value);

    // Sizes the rectangle to the sprite's pixels (in canvas units).
    void SetNativeSize();

    [[nodiscard]] Object* mainTexture() const override;

    // For the layout: the sprite's size in canvas units (a sliced or tiled image: its borders), 0 without
    // one.
    [[nodiscard]] float minWidth() const override;
    [[nodiscard]] float preferredWidth() const override;
    [[nodiscard]] float minHeight() const override;
    [[nodiscard]] float preferredHeight() const override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    struct Slices {
        float xs[4], ys[4], us[4], vs[4];
    };

    [[nodiscard]] Slices SlicesFor(Rect area) const;
    void PopulateSimple(VertexHelper& vh, Rect area, Rect uv, Color32 color) const;
    void PopulateSliced(VertexHelper& vh, Rect area, Color32 color) const;
    void PopulateTiled(VertexHelper& vh, Rect area, Color32 color) const;
    void PopulateFilled(VertexHelper& vh, Rect area, Rect uv, Color32 color) const;
    [[nodiscard]] bool IsNineSliced() const { return settings.type == Type::Sliced || settings.type == Type::Tiled; }
    [[nodiscard]] Rect SpriteUv() const;
    [[nodiscard]] Rect AspectFitted(Rect area) const;
    [[nodiscard]] float PixelsToUnits() const;

    Settings settings;
};

} // namespace Engine
