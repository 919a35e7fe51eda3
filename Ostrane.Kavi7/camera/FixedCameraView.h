#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Camera;
}

namespace Ostrane::Kavi7::Camera {

// The game scene's view until the camera rig exists: the camera on the same object looks down at the
// city at a fixed angle, from just far enough that the whole framed area fits the view. The rig will
// take this component's place on the camera object.
class FixedCameraView final : public Engine::Behaviour {
public:
    struct Settings {
        float pitch = 50.f;  // degrees below the horizon
        float yaw = 45.f;    // degrees about the vertical axis, from looking along +z
        float margin = 1.1f; // room around the framed area, as a factor on the distance
    };

    void SetSettings(Settings value) { settings = value; }
    [[nodiscard]] const Settings& GetSettings() const { return settings; }

    // Puts the camera so that the area's centre is in the middle of the view and its bounding sphere
    // fits the narrower of the two fields of view. Needs a Camera on the same object; an empty area
    // frames its centre from a unit distance.
    void Frame(const Engine::Bounds& area);

    // Where the camera goes for an area at the settings, for a camera with that vertical field of view
    // (degrees) and aspect (width / height).
    [[nodiscard]] static Engine::Vector3 ViewPosition(const Engine::Bounds& area, const Settings& settings,
                                                      float fieldOfView, float aspect);
    [[nodiscard]] static Engine::Quaternion ViewRotation(const Settings& settings) {
        return Engine::Quaternion::Euler(settings.pitch, settings.yaw, 0.f);
    }

private:
    Settings settings;
};

} // namespace Ostrane::Kavi7::Camera
