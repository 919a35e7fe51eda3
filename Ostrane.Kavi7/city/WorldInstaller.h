#pragma once

#include <memory>

#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/WorldReferences.h"
#include "engine/di/Installer.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::City {

// The play scene's world: its references and content become injectable, the catalog is made (and
// initialised before the scene's other services), and the world grid on the world object is bound
// under its type and interfaces, with the session's view of it.
class WorldInstaller final : public Engine::Installer {
public:
    static constexpr int CatalogExecutionOrder = -20;

    // The world object carries the WorldGrid; it outlives the installer's container.
    WorldInstaller(Engine::GameObject& world, WorldReferences references, ContentLoaderSettings content);
    void InstallBindings(Engine::DiContainer& container) override;

private:
    Engine::GameObject* world; // the scene's, which outlives its container
    WorldReferences references;
    ContentLoaderSettings content;
};

} // namespace Ostrane::Kavi7::City
