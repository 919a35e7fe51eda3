#pragma once

#include "engine/math/Vector2.h"

namespace Ostran::Core {
class IInteractable;
}

namespace Engine {
class EventSystem;
}

namespace Ostrane::Kavi7::Editing {

// The stack of whatever owns the pointer and keys (the editing controller at the bottom, dialogs and
// popups above it), and the pointer position every tool's ray starts from.
class IWindowStack {
public:
    virtual ~IWindowStack() = default;
    // The item becomes current; the one before is covered. Null throws ArgumentNullException.
    virtual void Push(Ostran::Core::IInteractable* item) = 0;
    // Empties the stack and shows the system cursor at once.
    virtual void Clear() = 0;
    // Screen pixels from the bottom-left.
    [[nodiscard]] virtual Engine::Vector2 GetPointerPosition() const = 0;
    [[nodiscard]] virtual Engine::EventSystem* GetEventSystem() = 0;
    [[nodiscard]] virtual bool IsAnyWindowOpen() = 0;
};

// Quick-saves the city under its current name; what the save key asks for.
class IQuickSave {
public:
    virtual ~IQuickSave() = default;
    virtual void QuickSave() = 0;
};

} // namespace Ostrane::Kavi7::Editing
