/*
 * Builds tweens from a getter and a setter on a UI component. Shortcut supplies the common wiring
 * for fades, colours, positions and sizes, while the shakes go to TweenManager::Shake with the
 * same guard. Each callback looks the component up again through its Ref, so one that runs after
 * the component is gone reads a default value or writes nothing.
 */
#include "engine/ui/UITweens.h"

#include <cmath>

#include "engine/core/Ref.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Reads and writes one property through a Ref, so the tween never holds a dangling pointer.
template <class T, class Owner, class Get, class Set>
Tween Shortcut(Owner& owner, Get get, Set set, const T& endValue, float duration) {
    // Both lambdas capture this Ref by value, because the owner reference itself ends with this
    // call.
    const Ref<Owner> ref(&owner);
    return TweenManager::To(
               [ref, get]() -> T {
                   const Owner* o = ref.get();
                   return o != nullptr ? get(*o) : T{};
               },
               [ref, set](T value) {
                   if (Owner* o = ref.get()) {
                       set(*o, value);
                   }
               },
               endValue, duration)
        .SetTarget(&owner);
}

Vector2 Snap(Vector2 v, bool snapping) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return snapping ? Vector2{std::nearbyint(v.x), std::nearbyint(v.y)} : v;
}

} // namespace

Tween DOFade(CanvasGroup& group, float endValue, float duration) {
    return Shortcut<float>(
        group, [](const CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float a) { g.SetAlpha(a); }, endValue,
        duration);
}

Tween DOFade(Graphic& graphic, float endValue, float duration) {
    return Shortcut<float>(
        graphic, [](const Graphic& g) { return g.color().a; },
        [](Graphic& g, float a) {
            // The colour is read afresh on each write, so red, green and blue keep changes made
            // while the fade runs.
            Color c = g.color();
            c.a = a;
            g.SetColor(c);
        },
        endValue, duration);
}

Tween DOColor(Graphic& graphic, Color endValue, float duration) {
    // Writes all four channels, so alongside a DOFade on the same graphic the later write decides
    // the alpha.
    return Shortcut<Color>(
        graphic, [](const Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.SetColor(c); }, endValue,
        duration);
}

Tween DOAnchorPos(RectTransform& rect, Vector2 endValue, float duration, bool snapping) {
    return Shortcut<Vector2>(
        rect, [](const RectTransform& r) { return r.anchoredPosition(); },
        [snapping](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(Snap(v, snapping)); }, endValue, duration);
}

Tween DOSizeDelta(RectTransform& rect, Vector2 endValue, float duration, bool snapping) {
    return Shortcut<Vector2>(
        rect, [](const RectTransform& r) { return r.sizeDelta(); },
        [snapping](RectTransform& r, Vector2 v) { r.SetSizeDelta(Snap(v, snapping)); }, endValue, duration);
}

Tween DOShakeAnchorPos(RectTransform& rect, float duration, Vector2 strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut) {
    const Ref<RectTransform> ref(&rect);
    return TweenManager::Shake(
               [ref]() -> Vector3 {
                   // Shake works on Vector3, so the position is widened here and z is dropped
                   // again on writing. The z strength below is 0.
                   const RectTransform* r = ref.get();
                   return r != nullptr ? Vector3(r->anchoredPosition()) : Vector3::zero;
               },
               [ref](Vector3 v) {
                   if (RectTransform* r = ref.get()) {
                       r->SetAnchoredPosition({v.x, v.y});
                   }
               },
               duration, Vector3{strength.x, strength.y, 0}, vibrato, randomness, snapping, fadeOut)
        .SetTarget(&rect);
}

Tween DOShakeAnchorPos(RectTransform& rect, float duration, float strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut) {
    // Equal strength on both axes; the explicit Vector2 selects the other overload.
    return DOShakeAnchorPos(rect, duration, Vector2{strength, strength}, vibrato, randomness, snapping, fadeOut);
}

} // namespace Engine
