#pragma once

#include <utility>

#include "engine/math/Vector2.h"

namespace Ostran::Core {
class IInteractable;
}

namespace Engine {
class EventSystem;
}

namespace Ostrane::Kavi7::Editing {

// The stack of whatever owns the pointer and keys (the editing controller at the bottom, dialogs and
// popups above it), the pointer position every tool's ray starts from, and the few window queries the
// session and the settings menu ask of the interface. The pointer interaction controller implements it.
class IWindowStack {
public:
    // The settings menu's camera sliders when nothing configures them: (min, max).
    static constexpr std::pair<float, float> StockSpeedRange{0.5f, 2.f};

    virtual ~IWindowStack() = default;
    // The item becomes current; the one before is covered. Null throws ArgumentNullException.
    virtual void Push(Ostran::Core::IInteractable* item) = 0;
    // Empties the stack and shows the system cursor at once.
    virtual void Clear() = 0;
    // Screen pixels from the bottom-left.
    [[nodiscard]] virtual Engine::Vector2 GetPointerPosition() const = 0;
    [[nodiscard]] virtual Engine::EventSystem* GetEventSystem() = 0;
    // While true the session's play clock and queued steps stand still.
    [[nodiscard]] virtual bool IsAnyWindowOpen() = 0;
    // The value ranges (min, max) of the settings menu's two camera sliders.
    [[nodiscard]] virtual std::pair<float, float> CameraSpeedRange() const { return StockSpeedRange; }
    [[nodiscard]] virtual std::pair<float, float> CameraPointerSpeedRange() const { return StockSpeedRange; }
};

// Quick-saves the city under its current name; what the save key asks for.
class IQuickSave {
public:
    virtual ~IQuickSave() = default;
    virtual void QuickSave() = 0;
};

} // namespace Ostrane::Kavi7::Editing
