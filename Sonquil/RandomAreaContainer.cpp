/*
 * Draws random timing and placement for a list of scattered sounds; the draws take fresh numbers
 * from the engine's random stream and change no member.
 */
#include "Sonquil/RandomAreaContainer.h"

#include "engine/math/Random.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

RandomAreaContainer::RandomAreaContainer(std::string name) : SoundListContainer(std::move(name)) {
    minVolume = 1.0f;
    maxVolume = 1.0f;
    minPitch = 1.0f;
    maxPitch = 1.0f;
}

float RandomAreaContainer::NextInterval() const {
    return Engine::Random::Range(minInterval, maxInterval);
}

Engine::Vector3 RandomAreaContainer::RandomPoint(const Engine::Transform& centre) const {
    // The radius is drawn once, so redraws for the upper half change only the direction.
    const float r = Engine::Random::Range(minRadius, maxRadius);
    const Engine::Vector3 at = centre.position();
    if (!(maxRadius > minRadius) && !(minRadius > 0.0f)) {
        return at;
    }
    if (shape == static_cast<int>(AreaShape::HorizontalCircle)) {
        const Engine::Vector2 circle = Engine::Random::insideUnitCircle();
        const float length = circle.magnitude();
        // Dividing by the length puts the point on the rim; a draw too near zero has no direction,
        // and the centre itself is returned.
        const Engine::Vector2 d = length > Engine::Vector3::NormalizeCutoff ? circle / length : Engine::Vector2{};
        return at + Engine::Vector3{d.x * r, 0.0f, d.y * r};
    }
    Engine::Vector3 point = at + Engine::Random::insideUnitSphere().normalized() * r;
    if (shape == static_cast<int>(AreaShape::UpperHalf)) {
        // Height is tested in the centre's frame, so a tilted centre tilts the half; after ten
        // redraws a point below may stand.
        for (int i = 0; i < UpperHalfRedraws && centre.InverseTransformPoint(point).y <= 0.0f; ++i) {
            point = at + Engine::Random::insideUnitSphere().normalized() * r;
        }
    }
    return point;
}

} // namespace Sonquil
