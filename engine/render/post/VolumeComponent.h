#pragma once

#include <memory>
#include <vector>

#include "engine/render/post/VolumeParameter.h"

namespace Engine {

// A set of parameters of one effect (bloom, colour adjustments, ...) held by a VolumeProfile.
// Derived types declare their parameters as members, which register themselves in declaration order.
class VolumeComponent {
public:
    VolumeComponent() = default;
    virtual ~VolumeComponent() = default;
    VolumeComponent(const VolumeComponent&) = delete;
    VolumeComponent& operator=(const VolumeComponent&) = delete;

    // An inactive component is skipped when blending.
    [[nodiscard]] bool active() const { return isActive; }
    void SetActive(bool value) { isActive = value; }
    [[nodiscard]] const std::vector<VolumeParameterBase*>& parameters() const { return params; }
    // Sets every parameter's override state.
    void SetAllOverridesTo(bool state);

    // A new component of the same type with default values.
    [[nodiscard]] virtual std::unique_ptr<VolumeComponent> CreateDefault() const = 0;
    // A new component of the same type with this one's values and override states.
    [[nodiscard]] std::unique_ptr<VolumeComponent> Clone() const;
    void CopyFrom(const VolumeComponent& other);

private:
    friend class VolumeParameterBase;
    std::vector<VolumeParameterBase*> params;
    bool isActive = true;
};

// Base for concrete components: supplies CreateDefault.
template <class Derived>
class VolumeComponentOf : public VolumeComponent {
public:
    [[nodiscard]] std::unique_ptr<VolumeComponent> CreateDefault() const override { return std::make_unique<Derived>(); }
};

} // namespace Engine
