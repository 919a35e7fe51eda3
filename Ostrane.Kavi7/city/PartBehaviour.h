#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class Building;
class RadiusEffectHost;

// Base of the pieces of a building model that the radius brush paints on and off and that the model's
// height gates hide below a threshold. A piece is meant to be visible when it is both shown and allowed;
// subclasses decide how it comes and goes. Main thread only.
class PartBehaviour : public Engine::Behaviour {
public:
    [[nodiscard]] virtual bool shown() const { return isShown; }
    virtual void SetShown(bool value) { isShown = value; }
    [[nodiscard]] virtual bool allowed() const { return isAllowed; }
    virtual void SetAllowed(bool value) { isAllowed = value; }

    // Called by the building's radius-effect host when the piece's model is set: takes the seed from the
    // building's id and the piece's local position, then shows itself when the building's brushed
    // positions hold it, else hides.
    virtual void Init(Building& building, RadiusEffectHost& host, bool instant);
    virtual void Show(bool instant, float durationScale);
    virtual void Hide(bool instant, float durationScale);
    // After the height gate changed `allowed`.
    virtual void Refresh(bool instant);

    [[nodiscard]] int seed() const { return pieceSeed; }
    [[nodiscard]] Building* building() const;
    [[nodiscard]] RadiusEffectHost* host() const;

private:
    int pieceSeed = 0;
    Engine::Ref<Building> owner;
    Engine::Ref<RadiusEffectHost> effectHost;
    bool isShown = false;
    bool isAllowed = true;
};

// A piece that only keeps the two flags.
class PlainPartBehaviour final : public PartBehaviour {};

} // namespace Ostrane::Kavi7::City
