#pragma once

namespace Engine {

// Called when its container is disposed, in reverse creation order.
// The container only drives objects bound under this interface (BindInterfacesTo adds it by itself).
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace Engine
