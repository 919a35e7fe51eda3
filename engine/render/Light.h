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
    Light();
    ~Light() override;

    [[nodiscard]] LightType type() const { return lightType; }
    void SetType(LightType value) { lightType = value; }
    [[nodiscard]] Color color() const { return lightColor; }
    void SetColor(Color value) { lightColor = value; }
    [[nodiscard]] float intensity() const { return lightIntensity; }
    void SetIntensity(float value) { lightIntensity = value < 0.0f ? 0.0f : value; }
    [[nodiscard]] float range() const { return lightRange; }
    void SetRange(float value) { lightRange = value < 0.0f ? 0.0f : value; }

    // Every light that exists, enabled or not.
    [[nodiscard]] static const std::vector<Light*>& all();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    LightType lightType = LightType::Point;
    Color lightColor = Color::white;
    float lightIntensity = 1.0f;
    float lightRange = 10.0f;
};

} // namespace Engine
