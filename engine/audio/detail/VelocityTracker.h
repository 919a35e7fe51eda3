#pragma once

#include "engine/math/Vector3.h"

namespace Engine::detail {

// Speed of a moving point from its positions once per frame. Several hand-overs in one frame (the
// offline driver renders between frames) keep the frame's speed instead of reading a standstill.
class VelocityTracker {
public:
    Vector3 Update(Vector3 position, float deltaTime, int frame) {
        if (frame != lastFrame) {
            speed = known && deltaTime > 0.0f ? (position - last) / deltaTime : Vector3{};
            last = position;
            known = true;
            lastFrame = frame;
        }
        return speed;
    }
    void Forget() {
        known = false;
        speed = Vector3{};
        lastFrame = -1;
    }

private:
    Vector3 last;
    Vector3 speed;
    int lastFrame = -1;
    bool known = false;
};

} // namespace Engine::detail
