#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Camera {

// A ring played at a point of the ground (a ripple that fades while it shrinks). The base shows it at
// the point; the drawing and its tweens belong to the scene's indicator effect.
class ShapesIndicator : public Engine::Behaviour {
public:
    virtual void Play(Engine::Vector3 position) {
        gameObject().SetActive(true);
        transform().SetPosition(position);
    }
};

} // namespace Ostrane::Kavi7::Camera
