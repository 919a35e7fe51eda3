#pragma once

#include <memory>
#include <string_view>

#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/city/WorldReferences.h"
#include "engine/di/Installer.h"
#include "engine/scene/Prefab.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::City {

// The play scene's optional world pieces.
struct WorldInstallerOptions {
    // One brush marker; none binds no marker pool, so the brush shows no markers.
    Engine::Prefab markerPrefab;
    // The object that carries the scene's InteractionController; null binds none.
    Engine::GameObject* controllerHost = nullptr;
    SkyLinkSettings skyLinks;
};

// The play scene's world: its references and content become injectable, the catalog is made (and
// initialised before the scene's other services), and the world grid on the world object is bound
// under its type and interfaces, with the session's view of it and editing's view of the city. With
// the scene's optional pieces it also binds the sky-link manager on the world object, the interaction
// controller on its host object and the pool of brush markers.
class WorldInstaller final : public Engine::Installer {
public:
    static constexpr int CatalogExecutionOrder = -20;
    static constexpr int MarkerPoolSize = 64;
    static constexpr std::string_view MarkerGroupName = "Brush Markers";

    // The world object carries the WorldGrid (and the SkyLinkManager, when the scene has sky links);
    // it and the controller host outlive the installer's container.
    WorldInstaller(Engine::GameObject& world, WorldReferences references, ContentLoaderSettings content,
                   WorldInstallerOptions options = {});
    void InstallBindings(Engine::DiContainer& container) override;

private:
    void InstallEditingViews(Engine::DiContainer& container);

    Engine::GameObject* world; // the scene's, which outlives its container
    WorldReferences references;
    ContentLoaderSettings content;
    WorldInstallerOptions options;
};

} // namespace Ostrane::Kavi7::City
