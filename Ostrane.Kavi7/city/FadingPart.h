#pragma once

#include <string>

#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class Renderer;
} // namespace Engine

namespace Ostrane::Kavi7::City {

// A piece that comes and goes by fading a shader value on its renderer; `visual` is active exactly while
// the value is above 0. FadingPartA and FadingPartB differ in where a fade-in starts and in what Init
// chooses. Main thread only.
class FadingPart : public PartBehaviour {
public:
    struct Settings {
        Engine::Ref<Engine::Renderer> renderer;
        bool fadeOnHide = true;
        float fadeOutDuration = 0.25f; // seconds
        float fadeInDuration = 0.25f;  // seconds
        std::string fadeProperty;      // shader float property
        Engine::Ref<Engine::GameObject> visual;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    // Shown: fades in when allowed, else leaves the object inactive.
    void Show(bool instant, float durationScale) override;
    // Fades out (or goes at once without fadeOnHide).
    void Hide(bool instant, float durationScale) override;
    void Refresh(bool instant) override;

    virtual void FadeIn(bool instant, float durationScale) = 0;
    // Instant: the value drops to 0 and the object stays active. Else it fades to 0 and the object goes
    // inactive when the fade ends.
    void FadeOut(bool instant, float durationScale);
    void SetValue(float value);
    [[nodiscard]] float Value() const { return currentValue; }
    void KillTween();

    void Start() override;
    void OnDestroy() override;

protected:
    // Fades from the current value to 1; the object must be active.
    void StartFadeIn(float durationScale);

    Settings config;

private:
    float currentValue = 0.f;
    Engine::Tween tween;
};

} // namespace Ostrane::Kavi7::City
