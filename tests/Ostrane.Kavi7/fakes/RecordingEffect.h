#pragma once

#include <string>
#include <vector>

#include "Ostrane.Kavi7/camera/PlacementEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::Fakes {

// An effect that logs each play as "<label> building" or "<label> part" and, with a duration above 0,
// returns a tween of that length (on its own transform); 0 returns no tween.
class RecordingEffect final : public Camera::PlacementEffect {
public:
    static inline std::vector<std::string>* log = nullptr;
    std::string label = "effect";
    float duration = 0.f;

    Engine::Tween PlayOnBuilding(City::Building&) override { return Play("building"); }
    Engine::Tween PlayOnPart(City::BuildingPart&) override { return Play("part"); }

private:
    Engine::Tween Play(const std::string& on) {
        if (log != nullptr) {
            log->push_back(label + " " + on);
        }
        if (duration <= 0.f) {
            return {};
        }
        return Engine::DOMove(transform(), {0.f, 1.f, 0.f}, duration);
    }
};

} // namespace Ostrane::Kavi7::Fakes
