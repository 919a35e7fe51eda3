/*
 * Gives a model piece its owner, its seed and its first shown or hidden state. Init stores the
 * references and the seed before it calls the virtual Show or Hide, so an override can already
 * read them; the versions here only set the flag.
 */
#include "Ostrane.Kavi7/city/PartBehaviour.h"

#include <cstdint>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

void PartBehaviour::Init(Building& building, RadiusEffectHost& host, bool instant) {
    owner = Engine::Ref<Building>(&building);
    effectHost = Engine::Ref<RadiusEffectHost>(&host);
    const Engine::Vector3 local = transform().localPosition();
    // A building without a record counts as hash 0, so the seed then comes from the local position
    // alone.
    const int idHash = building.record() ? building.record()->id.GetHashCode() : 0;
    // Wraps in 32 bits like the save format's hash arithmetic.
    pieceSeed = static_cast<int>(static_cast<std::uint32_t>(idHash) + static_cast<std::uint32_t>(local.GetHashCode()));
    if (host.MatchStoredPosition(local)) {
        Show(instant, 1.f);
    } else {
        Hide(instant, 1.f);
    }
}

void PartBehaviour::Show(bool instant, float durationScale) {
    static_cast<void>(instant);
    static_cast<void>(durationScale);
    isShown = true;
}

void PartBehaviour::Hide(bool instant, float durationScale) {
    static_cast<void>(instant);
    static_cast<void>(durationScale);
    isShown = false;
}

// Does nothing here; a subclass overrides it to act on the allowed flag, which the caller sets
// first.
void PartBehaviour::Refresh(bool instant) {
    static_cast<void>(instant);
}

Building* PartBehaviour::building() const {
    return owner.get();
}

RadiusEffectHost* PartBehaviour::host() const {
    return effectHost.get();
}

} // namespace Ostrane::Kavi7::City
