#pragma once

#include <functional>
#include <utility>

#include "engine/core/Event.h"

namespace Ostrane::Kavi7::App {

// One stored setting: reads and writes its store through two callbacks and tells subscribers about
// every write, also of an unchanged value (a menu that writes back what it shows still notifies).
template <class T>
class Setting {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    // Reads once, so a store that lacks the key gets the default written now.
    Setting(Getter getter, Setter setter) : read(std::move(getter)), write(std::move(setter)) { (void)read(); }

    [[nodiscard]] T Value() const { return read(); }
    void SetValue(const T& value) {
        write(value);
        changed.Invoke(value);
    }

    // Handlers get the new value; remove them by token before their owner goes.
    Engine::Event<T>& Changed() { return changed; }

private:
    Getter read;
    Setter write;
    Engine::Event<T> changed;
};

} // namespace Ostrane::Kavi7::App
