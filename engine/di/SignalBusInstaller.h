#pragma once

#include "engine/di/Installer.h"

namespace Engine {

// Binds a SignalBus into a container (a child of the parent container's bus when there is one).
// Containers made with CreateSubContainer get their child bus by themselves.
class SignalBusInstaller : public Installer {
public:
    static void Install(DiContainer& container);
    void InstallBindings(DiContainer& container) override { Install(container); }
};

} // namespace Engine
