/*
 * Wraps the value in a BoolValueSignal for the bus and keeps no copy.
 */
#include "Ostrane.Kavi7/app/SignalService.h"

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {

void SignalService::FireValue(bool value) {
    bus->TryFire(BoolValueSignal{value});
}

} // namespace Ostrane::Kavi7::App
