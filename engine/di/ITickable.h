#pragma once

namespace Engine {

// Called every frame in the update phase while its container lives, sorted by execution order.
// The container only drives objects bound under this interface (BindInterfacesTo adds it by itself).
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

} // namespace Engine
