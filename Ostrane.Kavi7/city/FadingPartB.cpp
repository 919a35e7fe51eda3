#include "Ostrane.Kavi7/city/FadingPartB.h"

#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

void FadingPartB::Init(Building& building, RadiusEffectHost& host, bool instant) {
    PartBehaviour::Init(building, host, instant);
    SetValue(0.f);
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(false);
    }
}

void FadingPartB::FadeIn(bool instant, float durationScale) {
    // An instant fade-in also stops a fade-out still running, which would hide the piece when it ends.
    KillTween();
    gameObject().SetActive(true);
    if (instant) {
        SetValue(1.f);
        return;
    }
    StartFadeIn(durationScale);
}

} // namespace Ostrane::Kavi7::City
