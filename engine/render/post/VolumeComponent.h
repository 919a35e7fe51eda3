#pragma once

#include <array>
#include <memory>
#include <typeindex>

#include "engine/render/post/VolumeParameter.h"

namespace Engine {

// A group of post-processing settings held by a profile (bloom, fog, ...). Its parameters are public
// members so that callers write `bloom->intensity.Override(2.0f)`. A component that is not active is
// ignored by blending, as if its profile did not hold it.
class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;

    [[nodiscard]] bool active() const { return isActive; }
    void SetActive(bool value) { isActive = value; }

    // Sets or clears the override flag of every parameter.
    void SetAllOverridesTo(bool state);

    [[nodiscard]] virtual std::type_index type() const = 0;
    [[nodiscard]] virtual int parameterCount() const = 0;
    // Parameters in declaration order; i in [0, parameterCount()).
    [[nodiscard]] virtual VolumeParameterBase& parameter(int i) = 0;
    [[nodiscard]] const VolumeParameterBase& parameter(int i) const {
        return const_cast<VolumeComponent*>(this)->parameter(i);
    }
    // A deep copy: same values, flags and active state.
    [[nodiscard]] virtual std::unique_ptr<VolumeComponent> Clone() const = 0;
    // A fresh component of the same type, every parameter at its default.
    [[nodiscard]] virtual std::unique_ptr<VolumeComponent> CreateDefault() const = 0;

protected:
    VolumeComponent() = default;
    VolumeComponent(const VolumeComponent&) = default;
    VolumeComponent& operator=(const VolumeComponent&) = default;

private:
    bool isActive = true;
};

// Base of the concrete components: Derived lists its parameters in `Parameters()` (an array of
// pointers to its members) and gets the rest.
template <class Derived>
class VolumeComponentOf : public VolumeComponent {
public:
    [[nodiscard]] std::type_index type() const override { return typeid(Derived); }
    [[nodiscard]] int parameterCount() const override {
        return static_cast<int>(const_cast<Derived*>(Self())->Parameters().size());
    }
    [[nodiscard]] VolumeParameterBase& parameter(int i) override {
        return *const_cast<Derived*>(Self())->Parameters().at(static_cast<size_t>(i));
    }
    using VolumeComponent::parameter;
    [[nodiscard]] std::unique_ptr<VolumeComponent> Clone() const override { return std::make_unique<Derived>(*Self()); }
    [[nodiscard]] std::unique_ptr<VolumeComponent> CreateDefault() const override {
        return std::make_unique<Derived>();
    }

private:
    const Derived* Self() const { return static_cast<const Derived*>(this); }
};

} // namespace Engine
