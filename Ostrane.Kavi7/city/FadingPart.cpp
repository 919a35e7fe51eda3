/*
 * Drives one float between 0 and 1 and derives both the shader property and the visual's activity
 * from it. Show, Hide and Refresh pick a direction or switch the object off; a fade then writes
 * its end value at once or starts a tween that reads currentValue and writes through SetValue.
 * Both directions share one tween handle, so a running fade has to be killed before the next one
 * starts.
 */
#include "Ostrane.Kavi7/city/FadingPart.h"

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

void FadingPart::Show(bool instant, float durationScale) {
    PartBehaviour::Show(instant, durationScale);
    if (allowed()) {
        FadeIn(false, 1.f);
    } else {
        gameObject().SetActive(false);
    }
}

void FadingPart::Hide(bool instant, float durationScale) {
    PartBehaviour::Hide(instant, durationScale);
    if (config.fadeOnHide) {
        FadeOut(false, 1.f);
    } else {
        gameObject().SetActive(false);
    }
}

void FadingPart::Refresh(bool instant) {
    // Tested before shown(), so a piece that is shown but no longer allowed fades out.
    if (!allowed()) {
        FadeOut(instant, 1.f);
    } else if (shown()) {
        FadeIn(instant, 1.f);
    } else {
        Hide(instant, 1.f);
    }
}

void FadingPart::FadeOut(bool instant, float durationScale) {
    if (instant) {
        // A fade still running would otherwise end later and undo this.
        KillTween();
        SetValue(0.f);
        return;
    }
    KillTween();
    // The callbacks hold a Ref instead of this, so a tick after the part is gone writes nothing;
    // the getter then reports 0, the fade's own target.
    Engine::Ref<FadingPart> self(this);
    tween = Engine::TweenManager::To([self] { return self ? self->currentValue : 0.f; },
                                     [self](float value) {
                                         if (FadingPart* part = self.get()) {
                                             part->SetValue(value);
                                         }
                                     },
                                     0.f, config.fadeOutDuration * durationScale)
                .SetTarget(this)
                .OnComplete([self] {
                    if (FadingPart* part = self.get()) {
                        part->gameObject().SetActive(false);
                    }
                });
}

// Overwrites the tween handle without killing the old fade, so callers run KillTween first;
// otherwise two tweens would write the same value.
void FadingPart::StartFadeIn(float durationScale) {
    Engine::Ref<FadingPart> self(this);
    tween = Engine::TweenManager::To([self] { return self ? self->currentValue : 1.f; },
                                     [self](float value) {
                                         if (FadingPart* part = self.get()) {
                                             part->SetValue(value);
                                         }
                                     },
                                     1.f, config.fadeInDuration * durationScale)
                .SetTarget(this);
}

void FadingPart::SetValue(float value) {
    if (Engine::Renderer* renderer = config.renderer.get()) {
        // The value goes into a property block and not into the material, so pieces that share a
        // material can fade independently.
        Engine::MaterialPropertyBlock block;
        block.SetFloat(config.fadeProperty, value);
        renderer->SetPropertyBlock(block);
    }
    currentValue = value;
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(value > 0.f);
    }
}

void FadingPart::KillTween() {
    tween.Kill(false);
    tween = {};
}

// Start comes after the piece was first set up; a piece already faded in by then keeps its visual.
void FadingPart::Start() {
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(currentValue > 0.f);
    }
}

void FadingPart::OnDestroy() {
    KillTween();
}

} // namespace Ostrane::Kavi7::City
