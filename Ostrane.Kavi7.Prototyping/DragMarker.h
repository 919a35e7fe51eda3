#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Prototyping {

// What the block drag controller is doing, as its pointer marker shows it.
enum class DragMarkerMode { Idle = 0, OverSurface = 1, OverBlock = 2, Dragging = 3 };

// The sandbox's pointer marker: one child object per mode, exactly one of them shown.
class DragMarker : public Engine::Behaviour {
public:
    static constexpr int ModeCount = 4;

    // One object per mode, in mode order; any may be left empty.
    std::array<Engine::Ref<Engine::GameObject>, ModeCount> modeObjects;

    // Shows the mode's object and hides the others, when the mode changes. A mode outside 0..3 throws
    // Engine::ArgumentOutOfRangeException naming it, and the mode stays.
    void SetMode(int mode);
    void SetMode(DragMarkerMode mode) { SetMode(static_cast<int>(mode)); }
    [[nodiscard]] int mode() const { return current; }

private:
    int current = 0;
};

} // namespace Ostrane::Kavi7::Prototyping
