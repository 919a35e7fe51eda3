#pragma once

#include "engine/scene/Behaviour.h"

namespace Engine {
class Transform;
}

namespace Ostrane::Kavi7::Camera {

// The flash the world plays on a building the player has just placed. The base counts the flashes; the
// look (a coloured shell tweened from one colour to another) belongs to the scene's flash effect.
class ColorFlash : public Engine::Behaviour {
public:
    virtual void Flash(Engine::Transform& target) {
        static_cast<void>(target);
        ++flashes;
    }
    [[nodiscard]] int flashCount() const { return flashes; }

private:
    int flashes = 0;
};

} // namespace Ostrane::Kavi7::Camera
