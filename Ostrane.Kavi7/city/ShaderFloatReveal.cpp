/*
 * Drives one shader float between 0 and 1 on a set of renderers, at once or through a tween. Show
 * and Hide go through ShowWith and HideWith, which first kill the running tween, then either set
 * the end value or set the start value and hand over to FadeTo. The tween feeds its steps back
 * into SetValue, which keeps the renderers, the stored value and the visual's active state
 * together.
 */
#include "Ostrane.Kavi7/city/ShaderFloatReveal.h"

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

void ShaderFloatReveal::Show(bool instant, float durationScale) {
    ShowWith(instant, durationScale, {});
}

void ShaderFloatReveal::Hide(bool instant, float durationScale) {
    transform().SetParent(nullptr, true);
    // The callback holds a Ref and asks it again when it runs, as the object may be gone by the
    // time a fade ends. When instant, it runs inside HideWith.
    Engine::Ref<ShaderFloatReveal> self(this);
    HideWith(instant, durationScale, [self] {
        if (ShaderFloatReveal* reveal = self.get()) {
            reveal->DestroySelf();
        }
    });
}

void ShaderFloatReveal::ShowWith(bool instant, float durationScale, std::function<void()> done) {
    KillTween();
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(true);
    }
    if (instant) {
        SetValue(1.f);
        if (done) {
            done();
        }
        return;
    }
    // FadeTo takes no start value: its tween reads currentValue, so this must come first. A show
    // thus restarts from 0 even when a hide was half done; with showDuration 0.25 and a scale of 2
    // it takes 0.5 seconds.
    SetValue(0.f);
    FadeTo(1.f, config.showDuration * durationScale, std::move(done));
}

void ShaderFloatReveal::HideWith(bool instant, float durationScale, std::function<void()> done) {
    KillTween();
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(false);
    }
    if (instant) {
        SetValue(0.f);
        if (done) {
            done();
        }
        return;
    }
    SetValue(1.f);
    FadeTo(0.f, config.hideDuration * durationScale, std::move(done));
}

void ShaderFloatReveal::FadeTo(float end, float duration, std::function<void()> done) {
    Engine::Ref<ShaderFloatReveal> self(this);
    tween = Engine::TweenManager::To([self] { return self ? self->currentValue : 0.f; },
                                     [self](float value) {
                                         if (ShaderFloatReveal* reveal = self.get()) {
                                             reveal->SetValue(value);
                                         }
                                     },
                                     end, duration)
                .SetTarget(this)
                .OnComplete([done = std::move(done)] {
                    if (done) {
                        done();
                    }
                });
}

void ShaderFloatReveal::SetValue(float value) {
    Engine::MaterialPropertyBlock block;
    block.SetFloat(config.floatProperty, value);
    for (const auto& entry : config.renderers) {
        if (Engine::Renderer* renderer = entry.get()) {
            renderer->SetPropertyBlock(block);
        }
    }
    currentValue = value;
    if (Engine::GameObject* visual = config.visual.get()) {
        // Exactly 0 turns the visual off, so a fade in keeps it off until its first value above 0.
        visual->SetActive(value > 0.f);
    }
}

void ShaderFloatReveal::KillTween() {
    tween.Kill(false);
    tween = {};
}

void ShaderFloatReveal::DestroySelf() {
    Engine::Destroy(&gameObject());
}

void ShaderFloatReveal::OnDestroy() {
    KillTween();
}

} // namespace Ostrane::Kavi7::City
