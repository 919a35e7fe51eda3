#pragma once

#include <string>

#include "engine/core/Object.h"

namespace Engine {

// How two touching surfaces combine a friction or bounce value.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

// The surface values of a physic material.
struct PhysicMaterialValues {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

// A named surface kind that colliders share (Collider::sharedMaterial). With no dynamics in the game it
// mostly serves as a key: the audio code looks materials up in its tables to find how a wall sounds.
// An asset: whoever loads it owns it; colliders only reference it.
class PhysicMaterial final : public Object {
public:
    explicit PhysicMaterial(std::string name = "PhysicMaterial", PhysicMaterialValues values = {})
        : Object(std::move(name)), materialValues(values) {}

    [[nodiscard]] const PhysicMaterialValues& values() const { return materialValues; }
    void SetValues(const PhysicMaterialValues& values) { materialValues = values; }

private:
    PhysicMaterialValues materialValues;
};

} // namespace Engine
