#pragma once

#include <cstdint>

namespace Ostrane::Kavi7::Editing {

// The debug object toggle key: a screen component toggles its listed objects.
struct ToggleObjectsSignal {};

// The interface toggle key: menus, the toolbar and the heads-up panel show or hide themselves.
struct ToggleUiSignal {
    std::uint16_t value = 0;
};

// The force-unlock debug key: the session queues one unlock notification when none is pending.
struct ForceUnlockSignal {};

} // namespace Ostrane::Kavi7::Editing
