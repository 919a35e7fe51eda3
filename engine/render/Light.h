#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light the forward renderer applies: directional lights shine along the object's forward axis;
// point lights fade to nothing at their range. Spot lights are lit like point lights.
class Light final : public Behaviour {
public:
    // Everything a clone copies.
    struct Settings {
        LightType type = LightType::Point;
        Color color = Color::white;
        float intensity = 1.0f;
        float range = 10.0f;
    };

    Light();
    ~Light() override;

    [[nodiscard]] LightType type() const { return settings.type; }
    void SetType(LightType value) { settings.type = value; }
    [[nodiscard]] Color color() const { return settings.color; }
    void SetColor(Color value) { settings.color = value; }
    [[nodiscard]] float intensity() const { return settings.intensity; }
    void SetIntensity(float value) { settings.intensity = value < 0.0f ? 0.0f : value; }
    [[nodiscard]] float range() const { return settings.range; }
    void SetRange(float value) { settings.range = value < 0.0f ? 0.0f : value; }

    // Every light that exists, enabled or not.
    [[nodiscard]] static const std::vector<Light*>& all();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
};

} // namespace Engine
