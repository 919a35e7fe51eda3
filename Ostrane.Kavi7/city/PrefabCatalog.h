#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Ostran.Core/records/AspectRatio.h"
#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "Ostrane.Kavi7/city/ContentEntry.h"
#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/MaterialEntry.h"
#include "Ostrane.Kavi7/city/PairRegistry.h"
#include "engine/core/IDisposable.h"
#include "engine/core/OrderedMap.h"
#include "engine/di/IInitializable.h"
#include "engine/di/Inject.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Prefab.h"
#include "engine/signals/SubscriptionToken.h"

namespace Engine {
class Mesh;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IApplicationService;
class ILocalisationService;
class ISaveService;
} // namespace Ostrane::Kavi7::App

namespace Ostrane::Kavi7::City {

class AttachSocket;
struct BuildingRecord;

// The scene service that owns the city's content: cell styles with their variant tables, build-menu
// items, look presets, material entries and the prefabs behind them, all by text id. Filled once by
// Initialize (before the world grid), then serves lookups, weighted picks and prefab loads.
// Main thread only; ids from saves are checked before they become resource paths.
class PrefabCatalog final : public App::LoggingServiceBase, public Engine::IInitializable, public Engine::IDisposable {
public:
    static constexpr const char* LogName = "PrefabCatalog";
    static constexpr const char* BuiltInPresetId = "standard";
    static constexpr const char* BuiltInPresetText = "built-in";
    static constexpr const char* BuiltInPresetKey = "look_preset_standard";
    static constexpr const char* EmptyItemKey = "empty";
    static constexpr const char* EmptyItemName = "Empty";
    static constexpr int EmptyItemSortValue = -999;
    static constexpr float MaterialPoolRefreshChance = 0.9f; // a draw above it refills the pool

    using Dependencies = Engine::Deps<ContentLoader, App::ILocalisationService, App::ISaveService,
                                      App::IApplicationService, Engine::SignalBus>;
    PrefabCatalog(ContentLoader& loader, App::ILocalisationService& localisation, App::ISaveService& saveService,
                  App::IApplicationService& application, Engine::SignalBus& signalBus);
    ~PrefabCatalog() override;
    PrefabCatalog(const PrefabCatalog&) = delete;
    PrefabCatalog& operator=(const PrefabCatalog&) = delete;

    // Reads all content. Throws what the content loader throws for a missing manifest or data file, and
    // Engine::InvalidOperationException when no cell style could be read.
    void Initialize() override;
    void Dispose() override;
    void OnCatalogKey(const App::CatalogKeySignal& signal);

    // Throws Engine::KeyNotFoundException for an unknown id (GetItem logs the id first).
    [[nodiscard]] const std::shared_ptr<CellDefinition>& GetCellDefinition(const std::string& id) const;
    [[nodiscard]] const std::shared_ptr<ItemDefinition>& GetItem(const std::string& id) const;

    // The prefab at the id under the content folder; null without a log line when there is none, null with
    // an error line for an id that would leave the content folder.
    [[nodiscard]] std::shared_ptr<Engine::Prefab> LoadPrefab(std::string_view id) const;
    template <class T>
    [[nodiscard]] std::shared_ptr<T> LoadPrefab(std::string_view id) const {
        const auto path = ContentPath(id);
        return path ? Engine::Resources::TryLoad<T>(*path) : nullptr;
    }
    // LoadPrefab for a cell variant: inside a VariantLookups scope each id is looked up once and then
    // answered from memory (a null answer too).
    [[nodiscard]] std::shared_ptr<Engine::Prefab> LoadVariantPrefab(std::string_view id) const;
    // While it lives, LoadVariantPrefab remembers its answers: for one pass that makes the ground of many
    // cells, during which no prefab is registered. Nested scopes share the outermost one's answers.
    class VariantLookups {
    public:
        explicit VariantLookups(const PrefabCatalog& catalog);
        ~VariantLookups();
        VariantLookups(const VariantLookups&) = delete;
        VariantLookups& operator=(const VariantLookups&) = delete;

    private:
        const PrefabCatalog& catalog;
    };
    // The part model's root component on the prefab's template, or null with an error line. Valid while
    // the prefab is registered.
    [[nodiscard]] AttachSocket* GetModel(std::string_view id);
    [[nodiscard]] Engine::Mesh* GetModelMesh(std::string_view id);
    // Throws Engine::InvalidOperationException when no entry's material has the name.
    [[nodiscard]] const MaterialEntry& FindMaterialEntry(std::string_view name) const;

    [[nodiscard]] std::shared_ptr<CellDefinition> PickRandomDefinition(bool includeDefault, bool weighted) const;
    [[nodiscard]] std::shared_ptr<WeightedRandomTable>
    GetVariantTable(const CellDefinition& definition, std::string_view excludedName, bool fallBackToAll) const;
    // The next variant table after the record's, within its style or over all styles, wrapping round.
    [[nodiscard]] std::shared_ptr<WeightedRandomTable> CycleVariant(const BuildingRecord& record,
                                                                    bool withinDefinition) const;
    // Over the available items; null when there are none.
    [[nodiscard]] std::shared_ptr<ItemDefinition> NextItem(int index) const;
    [[nodiscard]] std::shared_ptr<ItemDefinition> RandomItem() const;
    // Hands entries out without repeats until the pool runs dry or is refreshed; nothing (warning) when
    // no entry has the ratio.
    [[nodiscard]] std::optional<MaterialEntry> GetRandomMaterialEntry(const Ostran::Core::AspectRatio& ratio);
    // The entry after the given one among those of its ratio; nothing when no entry has its ratio.
    [[nodiscard]] std::optional<MaterialEntry> NextMaterialEntry(const MaterialEntry& entry) const;
    [[nodiscard]] std::vector<MaterialEntry> CopyMaterialPool() const { return materialPool; }

    // A path read from a save: it must be one of the player's image files. Throws Engine::IOException
    // (refused or missing file), Engine::FormatException (not a picture).
    [[nodiscard]] MaterialEntry LoadImageMaterial(const std::string& path, const Ostran::Core::AspectRatio& ratio);
    // Asks the player for a picture (the application's file dialog); see IApplicationService.
    [[nodiscard]] Engine::Task<std::optional<std::string>> AskForImage();
    // A material of the picture the player just chose: nothing for an empty path or a file that is gone;
    // a file that cannot be used throws as LoadImageMaterial does.
    [[nodiscard]] std::optional<MaterialEntry> MaterialFromChosenImage(const std::string& path,
                                                                       const Ostran::Core::AspectRatio& ratio);

    [[nodiscard]] const std::string& resourcesFolder() const { return loader->settings().resourcesFolder; }
    [[nodiscard]] const Engine::OrderedMap<std::string, std::shared_ptr<CellDefinition>>& cellDefinitions() const {
        return cells;
    }
    [[nodiscard]] const Engine::OrderedMap<std::string, std::shared_ptr<ItemDefinition>>& itemDefinitions() const {
        return items;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<WeightedRandomTable>>& variantTables() const { return tables; }
    [[nodiscard]] const std::vector<ContentEntry>& contentEntries() const { return entries; }
    [[nodiscard]] App::UnlockTracker* unlockTracker() const { return tracker.get(); }
    [[nodiscard]] PairRegistry& pairs() { return pairRegistry; }
    void SetPairs(PairRegistry value) { pairRegistry = std::move(value); }
    [[nodiscard]] const std::shared_ptr<CellDefinition>& defaultCellDefinition() const { return defaultDefinition; }
    void SetDefaultCellDefinition(std::shared_ptr<CellDefinition> value) { defaultDefinition = std::move(value); }

private:
    [[nodiscard]] std::optional<std::string> ContentPath(std::string_view id) const;
    void LoadContentEntries();
    void RegisterCellDefinitions(const std::vector<std::shared_ptr<CellDefinition>>& definitions);
    void RegisterItems(const std::vector<std::shared_ptr<ItemDefinition>>& definitions);
    bool PreparePreview(ItemDefinition& item, const Engine::Prefab& prefab);
    void AddEmptyItem();

    ContentLoader* loader;
    App::ILocalisationService* localisation;
    App::ISaveService* saveService;
    App::IApplicationService* application;
    Engine::SignalBus* signalBus;
    Engine::SubscriptionToken keySubscription;
    Engine::OrderedMap<std::string, std::shared_ptr<CellDefinition>> cells;
    Engine::OrderedMap<std::string, std::shared_ptr<ItemDefinition>> items;
    std::vector<std::shared_ptr<WeightedRandomTable>> tables;
    std::vector<ContentEntry> entries;
    std::vector<MaterialEntry> materialPool;
    std::vector<MaterialEntry> materialEntries;
    std::shared_ptr<Engine::Prefab> lastPrefab;
    mutable std::vector<std::pair<std::string, std::shared_ptr<Engine::Prefab>>> variantLookups;
    mutable int variantLookupDepth = 0;
    std::unique_ptr<App::UnlockTracker> tracker;
    PairRegistry pairRegistry;
    std::shared_ptr<CellDefinition> defaultDefinition;
};

} // namespace Ostrane::Kavi7::City
