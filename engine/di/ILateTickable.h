#pragma once

namespace Engine {

// Called every frame in the late-update phase while its container lives, sorted by execution order.
// The container only drives objects bound under this interface (BindInterfacesTo adds it by itself).
class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};

} // namespace Engine
