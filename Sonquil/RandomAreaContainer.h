#pragma once

#include <string>

#include "Sonquil/SoundListContainer.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Sonquil {

// Where a random-area list places its items around the centre.
enum class AreaShape { Sphere = 0, UpperHalf = 1, HorizontalCircle = 2 };

// A sound list whose items sound at random points around a centre at random intervals (rain drops on
// roofs, birds in a park). Its bounds of volume and pitch start at 1.
class RandomAreaContainer : public SoundListContainer {
public:
    // Redraws for a point above the centre before the last draw stands.
    static constexpr int UpperHalfRedraws = 10;

    explicit RandomAreaContainer(std::string name = "RandomAreaList");

    float minInterval = 5.0f; // seconds between two items
    float maxInterval = 10.0f;
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    int shape = 0;                   // AreaShape; any other code places on the sphere
    float activationDistance = 0.0f; // > 0: runs only while the listener is this close to the centre

    // Seconds to the next item, drawn from the engine's random stream.
    [[nodiscard]] float NextInterval() const;
    // A point at a random radius in the shell around `centre`, on the sphere, its upper half (in the
    // centre's own frame) or the world-horizontal circle; the centre itself for a shell of no size.
    [[nodiscard]] Engine::Vector3 RandomPoint(const Engine::Transform& centre) const;
};

} // namespace Sonquil
