#include <benchmark/benchmark.h>

#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StreamingAssets.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

using namespace Ostrane::Kavi7;

namespace {

// The test doubles follow the service interfaces as they grow; the catalog only reads files and text.
struct Services {
    Fakes::FakeSaveService save;
    Fakes::FakeLocalisation localisation;
    Fakes::FakeApplication application;
};

// Start-up of the catalog on the shipped content: manifest, both styles, items with their icons and
// previews, look presets and the poster materials, as the game scene does it.
void BM_PrefabCatalog_Initialize(benchmark::State& state) {
    Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
    Engine::StreamingAssets::SetRoot(KAVI7_SOURCE_DIR "/assets/StreamingAssets");
    Engine::Debug::SetEchoToStderr(false);
    (void)Assets::RegisterCityPrefabs();
    Services services;
    Engine::SignalBus bus;
    bus.DeclareSignal<App::CatalogKeySignal>();
    for (auto _ : state) {
        City::ContentLoader loader(Assets::CityContentSettings());
        City::PrefabCatalog catalog(loader, services.localisation, services.save, services.application, bus);
        catalog.Initialize();
        benchmark::DoNotOptimize(catalog.variantTables().size());
        catalog.Dispose();
    }
}
BENCHMARK(BM_PrefabCatalog_Initialize)->Unit(benchmark::kMillisecond);

} // namespace
