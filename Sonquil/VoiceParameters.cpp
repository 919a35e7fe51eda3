/*
 * Answers a modulator's question about where a voice is by computing the value on the spot from
 * the voice, the hub and the camera. Ids with a case of their own are settled in the switch, and
 * the rest go to the hub's global parameters. The result tells a value that cannot be had right
 * now from an id that nobody holds, and in both of those cases the value is 0.
 */
#include "Sonquil/VoiceParameters.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/OcclusionComponent.h"
#include "Sonquil/ParameterSet.h"
#include "Sonquil/Voice.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

using Result = VoiceParameterResult;

Result Known(float& value, float result) {
    value = result;
    return Result::Known;
}

// In view: the viewport coordinate. Off screen: 1 for a voice lying toward `axis` from the ground point,
// 0 away from it, linear between 45 and 135 degrees.
float ScreenCoordinate(const AudioHub& hub, const Engine::Camera& camera, Engine::Vector3 position, bool vertical) {
    const Engine::Vector3 viewport = camera.WorldToViewportPoint(position);
    const float coordinate = vertical ? viewport.y : viewport.x;
    // Each axis is judged on its own: a voice beyond the left edge can still have a true viewport
    // y.
    if (coordinate >= 0.0f && coordinate <= 1.0f) {
        return coordinate;
    }
    const Engine::Vector3 axis = vertical ? Engine::Vector3::forward : Engine::Vector3::right;
    const float angle = Engine::Vector3::Angle(axis, position - hub.cameraGroundPoint());
    // At 60 degrees this gives 1 - 15 / 90, about 0.83; at 90 degrees it gives 0.5.
    return 1.0f - (std::clamp(angle, 45.0f, 135.0f) - 45.0f) / 90.0f;
}

} // namespace

VoiceParameterResult VoiceParameters::TryGet(Voice& voice, ParameterId id, float& value) {
    // Set first, so that each early Unavailable return leaves 0 in the caller's variable.
    value = 0.0f;
    AudioHub* hub = AudioHub::Instance();
    if (hub == nullptr) {
        return Result::Unavailable;
    }
    const Engine::Vector3 position = voice.transform().position();
    // May be null; the cases that need a camera check it themselves, so the others work without
    // one.
    const Engine::Camera* camera = hub->camera();
    switch (id) {
    case ParameterId::ListenerDistance:
        return Known(value, Engine::Vector3::Distance(position, AudioHub::ListenerPosition()));
    case ParameterId::ScreenX:
    case ParameterId::ScreenY:
        if (camera == nullptr) {
            return Result::Unavailable;
        }
        return Known(value, ScreenCoordinate(*hub, *camera, position, id == ParameterId::ScreenY));
    case ParameterId::CameraDistance:
        if (camera == nullptr) {
            return Result::Unavailable;
        }
        return Known(value, Engine::Vector3::Distance(position, camera->transform().position()));
    case ParameterId::ListenerBodyDistance: {
        const Engine::Transform* body = hub->listenerBody();
        if (body == nullptr) {
            return Result::Unavailable;
        }
        return Known(value, Engine::Vector3::Distance(position, body->position()));
    }
    case ParameterId::Occlusion: {
        const auto* occlusion = voice.gameObject().GetComponent<OcclusionComponent>();
        if (occlusion == nullptr || !occlusion->IsAlive()) {
            return Result::Unavailable;
        }
        // This is the component's current value; VoiceOcclusion::Update is what refreshes it.
        return Known(value, occlusion->occlusion());
    }
    case ParameterId::GroundDistance:
        if (camera == nullptr) {
            return Result::Unavailable;
        }
        return Known(value, Engine::Vector3::Distance(position, hub->cameraGroundPoint()));
    default:
        break;
    }
    // Reached only by ids without a case above, so a global parameter cannot override one the
    // voice answers itself.
    ParameterSet* global = hub->globalParameters();
    if (global != nullptr && global->TryGetParameter(id, value)) {
        return Result::Known;
    }
    // Zeroed again in case the failed lookup wrote to it.
    value = 0.0f;
    return Result::Unknown;
}

} // namespace Sonquil
