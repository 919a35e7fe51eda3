#include "Ostrane.Kavi7/city/WorldInstaller.h"

#include "Ostrane.Kavi7/app/GridSessionWorld.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

WorldInstaller::WorldInstaller(Engine::GameObject& worldObject, WorldReferences worldReferences,
                               ContentLoaderSettings contentSettings)
    : world(&worldObject), references(std::move(worldReferences)), content(std::move(contentSettings)) {}

void WorldInstaller::InstallBindings(Engine::DiContainer& container) {
    container.BindInstance(std::make_unique<WorldReferences>(references));
    container.BindInstance(std::make_unique<ContentLoader>(content));
    container.BindInterfacesAndSelfTo<PrefabCatalog>().AsSingle().NonLazy();
    container.BindInterfacesAndSelfTo<WorldGrid, Ostran::Core::ISaveable, ICityWorld>()
        .FromComponentOn(world)
        .AsSingle()
        .NonLazy();
    container.BindExecutionOrder<PrefabCatalog>(CatalogExecutionOrder);
    container.Bind<App::ISessionWorld>()
        .FromMethod(
            [](Engine::DiContainer& c) { return std::make_unique<App::GridSessionWorld>(c.Resolve<WorldGrid>()); })
        .AsSingle();
}

} // namespace Ostrane::Kavi7::City
