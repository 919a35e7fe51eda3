#pragma once

namespace Engine {

class DiContainer;

// Adds bindings to a container. Contexts call InstallBindings once, all installers of a context
// before any object of it is created.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(DiContainer& container) = 0;
};

} // namespace Engine
