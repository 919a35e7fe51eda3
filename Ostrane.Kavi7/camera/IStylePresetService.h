#pragma once

#include "Ostran.Core/storage/ISaveable.h"

namespace Ostrane::Kavi7::Camera {

// The scene's look presets; saved with the game (the chosen preset names).
class IStylePresetService : public Ostran::Core::ISaveable {
public:
    // Creates the service's objects and applies the first preset of each list.
    virtual void Initialize() = 0;
};

} // namespace Ostrane::Kavi7::Camera
