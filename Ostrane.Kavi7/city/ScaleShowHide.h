#pragma once

#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Ostrane::Kavi7::City {

// A piece that grows from flat when shown and goes at once when hidden; only a closing height gate on a
// shown piece flattens it, after a short wait. Main thread only.
class ScaleShowHide final : public PartBehaviour {
public:
    static constexpr float FlattenDuration = 0.25f;
    static constexpr float FlattenDelay = 0.25f;

    // How the growth plays.
    struct Settings {
        float duration = 0.25f; // seconds
        Engine::Ease ease = Engine::Ease::OutQuad;
        float delay = 0.f; // seconds; times the sibling index when staggered
        bool staggered = false;
        bool independentUpdate = false; // unscaled time
        bool loop = false;
        Engine::LoopType loopType = Engine::LoopType::Restart;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = value; }

    void Show(bool instant, float durationScale) override;
    void Hide(bool instant, float durationScale) override;
    void Refresh(bool instant) override;

    void ScaleIn(bool instant);
    // Goes at once (and returns an empty tween) when instant or not shown; else flattens after a wait
    // and then goes, returning that tween.
    Engine::Tween ScaleOut(bool instant);

    void OnDestroy() override;

private:
    Engine::Tween Apply(Engine::Tween tween) const;

    Settings config;
    Engine::Tween tween;
};

} // namespace Ostrane::Kavi7::City
