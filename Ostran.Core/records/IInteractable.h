#pragma once

#include <cstdint>

namespace Ostran::Core {

// The cursor an interactable asks for: the system cursor, or one of the five configured images. The
// pointer controller rejects Forbidden and any value outside 0..5.
enum class CursorKind : std::int32_t {
    System = 0,
    Select = 1,
    Grab = 2,
    Move = 3,
    Rotate = 4,
    Paint = 5,
    Forbidden = 6,
};

// Something that takes over the pointer and keys while it is on top of the pointer controller's stack
// (the editing controller, dialogs, popup menus).
class IInteractable {
public:
    virtual ~IInteractable() = default;
    // The controller's first action fired while this is current.
    virtual void Interact() = 0;
    // Asked every frame while current; true ends it and resumes the one below.
    [[nodiscard]] virtual bool IsFinished() = 0;
    // Another interactable was pushed on top.
    virtual void Suspend() = 0;
    // It became current again.
    virtual void Resume() = 0;
    // True between Suspend and Resume.
    [[nodiscard]] virtual bool IsSuspended() const = 0;
    // Only when true does the controller go on with its second action.
    [[nodiscard]] virtual bool AllowsSecondaryAction() = 0;
    [[nodiscard]] virtual CursorKind GetCursorKind() = 0;
};

} // namespace Ostran::Core
