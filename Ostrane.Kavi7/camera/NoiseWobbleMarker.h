#pragma once

#include "engine/core/Ref.h"
#include "engine/di/MemoryPool.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Transform;
}

namespace Ostrane::Kavi7::Camera {

// The hover marker a brush shows on every item it would touch: it sits on its target and fades with
// the distance from the brush. Pooled: spawned with the transform to mark, despawned when the brush
// moves away. The base keeps the target, colour and alpha; the wobble belongs to the scene's effect.
class NoiseWobbleMarker : public Engine::Behaviour {
public:
    // Puts the marker on the target (none leaves it where it is).
    void Follow(Engine::Transform* target);
    [[nodiscard]] Engine::Transform* target() const { return followed.get(); }

    // Keeps the colour's red, green and blue.
    void SetAlpha(float alpha) { tint.a = alpha; }
    void SetColor(Engine::Color colour) { tint = colour; }
    [[nodiscard]] float alpha() const { return tint.a; }
    [[nodiscard]] Engine::Color color() const { return tint; }

private:
    Engine::Ref<Engine::Transform> followed;
    Engine::Color tint{1.f, 1.f, 1.f, 1.f};
};

// The markers' pool, spawned with the transform to mark: spawned markers are active and placed on their
// target, pooled ones inactive.
class NoiseWobbleMarkerPool : public Engine::MonoMemoryPool<Engine::Transform*, NoiseWobbleMarker> {
protected:
    void Reinitialize(Engine::Transform* target, NoiseWobbleMarker& marker) override { marker.Follow(target); }
};

} // namespace Ostrane::Kavi7::Camera
