#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// Sets its canvas's scale factor each frame. ConstantPixelSize applies scaleFactor as it is;
// ScaleWithScreenSize compares the screen with referenceResolution: MatchWidthOrHeight blends the width
// and height ratios (0 = width, 1 = height) on a log scale, Expand takes the smaller ratio, Shrink the
// larger.
class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    struct Settings {
        ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
        float scaleFactor = 1.0f;
        Vector2 referenceResolution{800.0f, 600.0f};
        ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        float matchWidthOrHeight = 0.0f;
    };

    [[nodiscard]] ScaleMode uiScaleMode() const { return settings.uiScaleMode; }
    void SetUiScaleMode(ScaleMode value) { settings.uiScaleMode = value; }
    [[nodiscard]] float scaleFactor() const { return settings.scaleFactor; }
    // Values at or below zero are ignored with a warning.
    void SetScaleFactor(float value);
    [[nodiscard]] Vector2 referenceResolution() const { return settings.referenceResolution; }
    void SetReferenceResolution(Vector2 value) { settings.referenceResolution = value; }
    [[nodiscard]] ScreenMatchMode screenMatchMode() const { return settings.screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode value) { settings.screenMatchMode = value; }
    [[nodiscard]] float matchWidthOrHeight() const { return settings.matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value) { settings.matchWidthOrHeight = value < 0 ? 0 : (value > 1 ? 1 : value); }

    // The factor for a screen of that size.
    [[nodiscard]] float ComputeScaleFactor(int screenWidth, int screenHeight) const;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
};

} // namespace Engine
