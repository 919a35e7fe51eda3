#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {
class Building;
class SkyLink;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Camera {

// How a connector stretches with the span it bridges.
enum class MarkerScaleMode { Uniform = 0, Lengthwise = 1 };

// A marker object made from a prefab, as the connector of a sky link: stretched with the link's span
// and retracted towards the other end when its building goes. Main thread only.
class SpawnedMarker : public Engine::Behaviour {
public:
    static constexpr float RetractDuration = 0.5f;

    struct Settings {
        Engine::Vector3 baseScale = Engine::Vector3::zero;
        MarkerScaleMode mode = MarkerScaleMode::Lengthwise;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = value; }

    // Stores the link and scales to its horizontal span.
    void Refresh(City::SkyLink& link, City::Building& building, bool instant);
    // Local scale = base + axis * distance: axis (1, 1, 1) when uniform, (0, 0, 1) lengthwise. Any other
    // mode throws Engine::ArgumentOutOfRangeException.
    void SetScale(float distance);
    // Folds the marker towards the link's other end over half a second, then destroys it (also when the
    // fold is cut short). The caller drops the marker at once.
    void Retract(City::Building& building);

    // The link the marker belongs to; valid while that link exists (a link retracts its connector
    // before it goes).
    [[nodiscard]] City::SkyLink* link() const { return owningLink; }

private:
    Settings config;
    City::SkyLink* owningLink = nullptr;
};

} // namespace Ostrane::Kavi7::Camera
