#pragma once

#include <memory>

#include "Ostrane.Kavi7/editing/HotkeyController.h"

namespace Engine {
class DiContainer;
}

namespace Ostrane::Kavi7::Editing {

struct EditingServicesConfig {
    HotkeyConfig hotkeys = HotkeyConfig::Shipping();
    bool warpPointerOnStart = false;
};

// Binds the application-wide editing services into the project container: the game's input actions
// (loaded from the resources folder), the hotkey controller and the pointer interaction controller as
// IWindowStack, with their configurations, and declares the hotkeys' signals. Needs the signal bus,
// the statistics tracker and the application service; binds the stand-in window host when the
// container has no Screens::IWindowHost yet. Throws what loading the input actions throws.
void InstallEditingServices(Engine::DiContainer& container, const EditingServicesConfig& config = {});

} // namespace Ostrane::Kavi7::Editing
