/*
 * Turns a screen size and the scaler's settings into a single UI scale factor.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"

namespace Engine {

void CanvasScaler::SetScaleFactor(float value) {
    // The negated test also refuses NaN, which fails every comparison and would slip past a plain
    // value <= 0 check.
    if (!(value > 0.0f)) {
        Debug::LogWarning("CanvasScaler: a scale factor must be above 0, got " + std::to_string(value), this);
        return;
    }
    settings.scaleFactor = value;
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (settings.uiScaleMode == ScaleMode::ConstantPixelSize) {
        return settings.scaleFactor;
    }
    const Vector2 reference = settings.referenceResolution;
    // The divisions and log2 below need positive numbers, so a zero-sized screen or reference
    // gives a neutral 1.
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        return 1.0f;
    }
    const float ratioX = static_cast<float>(screenWidth) / reference.x;
    const float ratioY = static_cast<float>(screenHeight) / reference.y;
    switch (settings.screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(ratioX, ratioY);
    case ScreenMatchMode::Shrink:
        return std::max(ratioX, ratioY);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 with
    // a match of 0.5 give logs 1 and -1, blend to 0 and return 1, where a plain average would give
    // 1.25.
    const float logWidth = std::log2(ratioX);
    const float logHeight = std::log2(ratioY);
    return std::exp2(logWidth + (logHeight - logWidth) * settings.matchWidthOrHeight);
}

Component* CanvasScaler::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<CanvasScaler>();
    copy->settings = settings;
    return copy;
}

} // namespace Engine
