/*
 * Scales a connector to the horizontal span of its link and folds it away when one of the link's
 * buildings goes. Refresh stores the link that Retract later uses to find the end to fold towards.
 * The fold hands the marker to a temporary pivot, whose destruction takes the marker with it.
 */
#include "Ostrane.Kavi7/camera/SpawnedMarker.h"

#include <string>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::Camera {

void SpawnedMarker::Refresh(City::SkyLink& link, City::Building& building, bool instant) {
    static_cast<void>(building);
    static_cast<void>(instant);
    owningLink = &link;
    SetScale(link.GetHorizontalDistance());
}

void SpawnedMarker::SetScale(float distance) {
    Engine::Vector3 axis;
    switch (config.mode) {
    case MarkerScaleMode::Uniform:
        axis = Engine::Vector3::one;
        break;
    case MarkerScaleMode::Lengthwise:
        axis = Engine::Vector3::forward;
        break;
    default:
        throw Engine::ArgumentOutOfRangeException("The marker '" + gameObject().name() + "' has scale mode " +
                                                  std::to_string(static_cast<int>(config.mode)) +
                                                  "; only 0 (uniform) and 1 (lengthwise) are valid.");
    }
    // With a base of (1, 1, 0) and a distance of 4, lengthwise gives (1, 1, 4) and uniform gives
    // (5, 5, 4).
    transform().SetLocalScale(config.baseScale + axis * distance);
}

void SpawnedMarker::Retract(City::Building& building) {
    City::Building* other = nullptr;
    if (owningLink != nullptr) {
        other = owningLink->a() == &building ? owningLink->b() : owningLink->a();
    }
    owningLink = nullptr;
    // Without a link or a building at its other end there is nothing to fold towards, so the
    // marker goes at once.
    if (other == nullptr) {
        Engine::Destroy(&gameObject());
        return;
    }
    const Engine::Vector3 end = other->Position();
    Engine::GameObject* pivot = Engine::GameObject::Create("Connector pivot", transform().parent());
    // The pivot stands at the far end but at the marker's height and with its rotation, so
    // shrinking its z axis draws the marker's length towards that end.
    pivot->transform().SetPositionAndRotation({end.x, transform().position().y, end.z}, transform().rotation());
    transform().SetParent(&pivot->transform(), true);
    // The callback holds a reference because the pivot may already be gone when the tween ends.
    Engine::Ref<Engine::GameObject> handle(pivot);
    // Kept under the other building's id, so removing that building cuts the fold short; the pivot
    // goes however the fold ends.
    Engine::DOScale(pivot->transform(), Engine::Vector3{1.f, 1.f, 0.f}, RetractDuration).SetId(other).OnKill([handle] {
        if (Engine::GameObject* object = handle.get()) {
            Engine::Destroy(object);
        }
    });
}

} // namespace Ostrane::Kavi7::Camera
