/*
 * Grows a piece from flat to full height and switches its object on or off. ScaleIn and ScaleOut
 * share one tween handle, and each ends what is running before it starts its own. Show and Hide
 * call the base class first, because ScaleOut reads shown() to choose between vanishing and
 * flattening.
 */
#include "Ostrane.Kavi7/city/ScaleShowHide.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::City {

namespace {
const Engine::Vector3 Flat{1.f, 0.f, 1.f};
} // namespace

void ScaleShowHide::Show(bool instant, float durationScale) {
    PartBehaviour::Show(instant, durationScale);
    ScaleIn(instant);
}

void ScaleShowHide::Hide(bool instant, float durationScale) {
    PartBehaviour::Hide(instant, durationScale);
    static_cast<void>(ScaleOut(instant));
}

void ScaleShowHide::Refresh(bool instant) {
    if (!allowed()) {
        static_cast<void>(ScaleOut(instant));
    } else if (shown()) {
        ScaleIn(instant);
    } else {
        Hide(instant, 1.f);
    }
}

void ScaleShowHide::ScaleIn(bool instant) {
    // Must come before SetActive(true): completing a flattening tween runs its callback, which
    // switches the object off.
    tween.Kill(true);
    tween = {};
    gameObject().SetActive(true);
    if (instant) {
        transform().SetLocalScale(Engine::Vector3::one);
        return;
    }
    transform().SetLocalScale(Flat);
    tween = Apply(Engine::DOScale(transform(), Engine::Vector3::one, config.duration));
}

Engine::Tween ScaleShowHide::ScaleOut(bool instant) {
    if (instant || !shown()) {
        tween.Kill(false);
        tween = {};
        gameObject().SetActive(false);
        return {};
    }
    tween.Kill(true);
    // The callback holds a Ref instead of a pointer because the object may be gone before the
    // delay and the tween have run out.
    Engine::Ref<Engine::GameObject> object(&gameObject());
    tween = Engine::DOScale(transform(), Flat, FlattenDuration).SetDelay(FlattenDelay).OnComplete([object] {
        if (Engine::GameObject* piece = object.get()) {
            piece->SetActive(false);
        }
    });
    return tween;
}

void ScaleShowHide::OnDestroy() {
    tween.Kill(false);
}

Engine::Tween ScaleShowHide::Apply(Engine::Tween played) const {
    played.SetEase(config.ease).SetUpdate(config.independentUpdate);
    if (config.delay > 0.f) {
        // A staggered delay of 0.1 starts sibling 0 at once and sibling 3 after 0.3 seconds.
        const float factor = config.staggered ? static_cast<float>(transform().GetSiblingIndex()) : 1.f;
        played.SetDelay(config.delay * factor);
    }
    if (config.loop) {
        // A count of -1 repeats without end.
        played.SetLoops(-1, config.loopType);
    }
    return played;
}

} // namespace Ostrane::Kavi7::City
