#pragma once

namespace Engine {

// Called once after every non-lazy object of its container was created, in binding order sorted by execution order.
// The container only drives objects bound under this interface (BindInterfacesTo adds it by itself).
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

} // namespace Engine
