#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/IRevealable.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class Renderer;
} // namespace Engine

namespace Ostrane::Kavi7::City {

// Fades a whole instantiated variant in and out through one shader float on its renderers; hiding
// detaches the variant where it stands and removes it once faded. Main thread only.
class ShaderFloatReveal final : public Engine::Behaviour, public IRevealable {
public:
    struct Settings {
        std::vector<Engine::Ref<Engine::Renderer>> renderers;
        float showDuration = 0.25f; // seconds
        float hideDuration = 0.25f; // seconds
        std::string floatProperty;
        Engine::Ref<Engine::GameObject> visual; // active exactly while the value is above 0
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    void Show(bool instant, float durationScale) override;
    // Detaches from the parent (keeping the world pose), fades out and destroys itself.
    void Hide(bool instant, float durationScale) override;
    // `done` runs when the fade ends (at once when instant); it may be empty.
    void ShowWith(bool instant, float durationScale, std::function<void()> done);
    void HideWith(bool instant, float durationScale, std::function<void()> done);
    void SetValue(float value);
    [[nodiscard]] float Value() const { return currentValue; }
    void KillTween();
    void DestroySelf();

    void OnDestroy() override;

private:
    void FadeTo(float end, float duration, std::function<void()> done);

    Settings config;
    float currentValue = 0.f;
    Engine::Tween tween;
};

} // namespace Ostrane::Kavi7::City
