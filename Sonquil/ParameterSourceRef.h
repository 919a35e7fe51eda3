#pragma once

#include <concepts>
#include <functional>

#include "Sonquil/Modulator.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Sonquil {

// Answers a parameter by id with `value`; false when it has no such parameter. Main thread.
using ParameterCallback = std::function<bool(int id, float& value)>;

// A weak link to an engine object that answers parameters (a parameter set, a texture-map emitter):
// get() is null once the object is destroyed, so a voice may hold it for the whole of its play.
class ParameterSourceRef {
public:
    ParameterSourceRef() = default;
    ParameterSourceRef(std::nullptr_t) {}
    template <class T>
    requires std::derived_from<T, Engine::Object> && std::derived_from<T, IParameterSource>
    ParameterSourceRef(T* source) : object(source), parameters(source) {}

    // Valid until the object can next be destroyed (any call that may destroy it).
    [[nodiscard]] IParameterSource* get() const { return object.get() != nullptr ? parameters : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Engine::Ref<Engine::Object> object;
    IParameterSource* parameters = nullptr;
};

} // namespace Sonquil
