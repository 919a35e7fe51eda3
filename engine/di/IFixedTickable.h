#pragma once

namespace Engine {

// Called on every fixed step while its container lives, sorted by execution order.
// The container only drives objects bound under this interface (BindInterfacesTo adds it by itself).
class IFixedTickable {
public:
    virtual ~IFixedTickable() = default;
    virtual void FixedTick() = 0;
};

} // namespace Engine
