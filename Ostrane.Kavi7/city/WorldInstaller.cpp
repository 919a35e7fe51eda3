/*
 * Registers the play scene's world with the dependency container. Settings go in first as
 * instances, then the catalog, the grid found on the world object, and the optional pieces the
 * scene supplies. The session's and editing's views are bound through factory methods that resolve
 * the grid from the container, so both work on the same single WorldGrid.
 */
#include "Ostrane.Kavi7/city/WorldInstaller.h"

#include "Ostrane.Kavi7/app/GridSessionWorld.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/WorldGridEditing.h"
#include "engine/di/DiContainer.h"
#include "engine/di/MemoryPool.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

WorldInstaller::WorldInstaller(Engine::GameObject& worldObject, WorldReferences worldReferences,
                               ContentLoaderSettings contentSettings, WorldInstallerOptions worldOptions)
    : world(&worldObject), references(std::move(worldReferences)), content(std::move(contentSettings)),
      options(std::move(worldOptions)) {}

void WorldInstaller::InstallBindings(Engine::DiContainer& container) {
    // The container gets copies of its own, so the installer's members stay as they were after
    // binding.
    container.BindInstance(std::make_unique<WorldReferences>(references));
    container.BindInstance(std::make_unique<ContentLoader>(content));
    container.BindInstance(std::make_unique<SkyLinkSettings>(options.skyLinks));
    container.BindInterfacesAndSelfTo<PrefabCatalog>().AsSingle().NonLazy();
    container.BindInterfacesAndSelfTo<WorldGrid, Ostran::Core::ISaveable, ICityWorld>()
        .FromComponentOn(world)
        .AsSingle()
        .NonLazy();
    // The binding takes the component from the world object, so it is made only when the object
    // really carries one.
    if (world->GetComponent<SkyLinkManager>() != nullptr) {
        container.Bind<SkyLinkManager>().FromComponentOn(world).AsSingle().NonLazy();
    }
    if (options.controllerHost != nullptr) {
        container.Bind<Editing::InteractionController>().FromComponentOn(options.controllerHost).AsSingle().NonLazy();
    }
    container.BindExecutionOrder<PrefabCatalog>(CatalogExecutionOrder);
    // Without a valid prefab there is nothing to fill the pool from, so code that uses the markers
    // has to cope with an absent pool.
    if (options.markerPrefab.IsValid()) {
        container.BindMemoryPool<Camera::NoiseWobbleMarker, Camera::NoiseWobbleMarkerPool>()
            .FromComponentInNewPrefab(options.markerPrefab)
            .UnderTransformGroup(std::string(MarkerGroupName))
            .WithInitialSize(MarkerPoolSize);
    }
    container.Bind<App::ISessionWorld>()
        .FromMethod([](Engine::DiContainer& c) {
            // The grid is required, while the other two are asked for with TryResolve: the
            // interaction controller is bound above only when the options name a host, so a plain
            // Resolve would demand a piece the scene may lack.
            return std::make_unique<App::GridSessionWorld>(c.Resolve<WorldGrid>(), c.TryResolve<PropScatterer>(),
                                                           c.TryResolve<Editing::InteractionController>());
        })
        .AsSingle();
    InstallEditingViews(container);
}

// What the commands change and what the pointer classifies: the grid, seen through editing's adapter.
void WorldInstaller::InstallEditingViews(Engine::DiContainer& container) {
    // One adapter serves all four types as a single instance, so whatever state it holds is shared
    // by the code that edits and the code that only looks.
    container.Bind<Editing::WorldGridEditing, Editing::ICityEditor, Editing::ICityView, Editing::ITimelapseCity>()
        .To<Editing::WorldGridEditing>()
        .FromMethod(
            [](Engine::DiContainer& c) { return std::make_unique<Editing::WorldGridEditing>(c.Resolve<WorldGrid>()); })
        .AsSingle();
}

} // namespace Ostrane::Kavi7::City
