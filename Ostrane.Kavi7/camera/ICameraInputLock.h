#pragma once

namespace Ostrane::Kavi7::Camera {

// The camera rig's input lock: while set, the rig ignores the player's camera input (the timelapse
// drives the view). The camera rig implements it.
class ICameraInputLock {
public:
    virtual ~ICameraInputLock() = default;
    virtual void SetInputLocked(bool locked) = 0;
    [[nodiscard]] virtual bool InputLocked() const = 0;
};

} // namespace Ostrane::Kavi7::Camera
