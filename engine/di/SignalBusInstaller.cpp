#include "engine/di/SignalBusInstaller.h"

#include <memory>

#include "engine/di/DiContainer.h"
#include "engine/signals/SignalBus.h"

namespace Engine {

void SignalBusInstaller::Install(DiContainer& container) {
    SignalBus* parentBus = container.parent() != nullptr ? container.parent()->TryResolve<SignalBus>() : nullptr;
    container.BindInterfacesAndSelfTo<SignalBus>().FromInstance(std::make_unique<SignalBus>(parentBus));
    // Created now, so it is disposed after every object of the container that may still unsubscribe.
    container.Resolve<SignalBus>();
}

} // namespace Engine
