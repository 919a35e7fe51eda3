#pragma once

#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {
class SignalBus;
}

namespace Ostrane::Kavi7::App {

// Fires the application's on/off value and keeps one optional engine object for whoever wants it.
class SignalService : public LoggingServiceBase {
public:
    explicit SignalService(Engine::SignalBus& signalBus) : bus(&signalBus) {}

    // Nobody listening is fine: the signal is declared optional.
    void FireValue(bool value);

    [[nodiscard]] Engine::Ref<Engine::Object> Target() const { return target; }
    void SetTarget(Engine::Ref<Engine::Object> object) { target = object; }
    // False once the object was destroyed, as for one never set.
    [[nodiscard]] bool HasTarget() const { return target.get() != nullptr; }

private:
    Engine::SignalBus* bus; // the application's, which outlives every service
    Engine::Ref<Engine::Object> target;
};

} // namespace Ostrane::Kavi7::App
