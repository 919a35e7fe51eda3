#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class RectTransform;

// Tween shortcuts on UI components. Each tween's target is the component, so Kill(component) stops it
// and a destroyed component drops it untouched. Start values are read when the tween starts.

// The group's alpha.
Tween DOFade(CanvasGroup& group, float endValue, float duration);
// The graphic's own colour alpha (not the renderer colour a cross-fade moves).
Tween DOFade(Graphic& graphic, float endValue, float duration);
Tween DOColor(Graphic& graphic, Color endValue, float duration);
// snapping rounds to whole units.
Tween DOAnchorPos(RectTransform& rect, Vector2 endValue, float duration, bool snapping = false);
Tween DOSizeDelta(RectTransform& rect, Vector2 endValue, float duration, bool snapping = false);
// Shakes the anchored position (see TweenManager::Shake); strength per axis or for both.
Tween DOShakeAnchorPos(RectTransform& rect, float duration, Vector2 strength, int vibrato = 10, float randomness = 90.f,
                       bool snapping = false, bool fadeOut = true);
Tween DOShakeAnchorPos(RectTransform& rect, float duration, float strength = 100.f, int vibrato = 10,
                       float randomness = 90.f, bool snapping = false, bool fadeOut = true);

} // namespace Engine
