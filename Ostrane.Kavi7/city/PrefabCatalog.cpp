/*
 * Reads the city's content through the content loader, keeps it in maps and lists, and serves
 * lookups, picks and stepping from them. Initialize has to run before the rest: it registers the
 * cell styles and numbers their variant tables, reads the material entries, then registers the
 * items and builds the unlock tracker from them. Prefab loads go through ContentPath, which turns
 * a checked id into a path under the content folder. Random materials are drawn from a pool that
 * shrinks and is refilled from the full list. The key signal drives the tracker until Dispose.
 */
#include "Ostrane.Kavi7/city/PrefabCatalog.h"

#include <algorithm>

#include "Ostran.Core/extensions/Util.h"
#include "Ostran.Core/random/RandomUtility.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/File.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::City {

namespace {

// A prefab or asset id from content or a save: a relative path that stays inside the content folder.
bool IsSafeId(std::string_view id) {
    // Only '/' separates parts in the loop below, so an id such as "..\x" would pass there as one
    // ordinary part; any backslash is therefore refused here.
    if (id.empty() || id.front() == '/' || id.find('\\') != std::string_view::npos ||
        id.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Whole parts are compared, so "a..b" passes, while "a/../b" gives "a", then ".." at start 2,
    // and is refused. A trailing slash yields an empty last part, which is allowed.
    while (start <= id.size()) {
        const size_t end = std::min(id.find('/', start), id.size());
        const std::string_view part = id.substr(start, end - start);
        if (part == ".." || part == ".") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The result holds raw pointers in the order of the items; it is valid only while the shared
// pointers keep those items alive.
template <class T>
std::vector<Ostran::Core::IWeighted*> AsWeighted(const std::vector<std::shared_ptr<T>>& items) {
    std::vector<Ostran::Core::IWeighted*> weighted;
    weighted.reserve(items.size());
    for (const auto& item : items) {
        weighted.push_back(item.get());
    }
    return weighted;
}

} // namespace

PrefabCatalog::PrefabCatalog(ContentLoader& loader, App::ILocalisationService& localisation,
                             App::ISaveService& saveService, App::IApplicationService& application,
                             Engine::SignalBus& signalBus)
    : loader(&loader), localisation(&localisation), saveService(&saveService), application(&application),
      signalBus(&signalBus) {}

PrefabCatalog::~PrefabCatalog() {
    Dispose();
}

void PrefabCatalog::Initialize() {
    materialPool.reserve(32);
    tables.reserve(64);
    entries.reserve(8);
    SetLogPrefix(LogName);
    LoadContentEntries();
    std::optional<ContentDefinitions> definitions = loader->LoadDefinitions();
    // Stops before anything is registered from the definitions, as nothing can be built without a
    // cell style.
    if (!definitions) {
        throw Engine::InvalidOperationException("The city content has no cell style, so the city cannot be built; "
                                                "check the manifest under " +
                                                resourcesFolder());
    }
    RegisterCellDefinitions(definitions->cells);
    // Skips the start when a load was already begun elsewhere. The returned task is dropped, so
    // its outcome is not looked at here.
    if (!loader->loadStarted()) {
        Log("Starting the content load of " + resourcesFolder());
        (void)loader->LoadAsync();
    }
    materialEntries = loader->GetMaterialEntries();
    // The pool is a separate copy, so taking entries out of it leaves the full list whole.
    materialPool = materialEntries;
    Log(std::to_string(materialEntries.size()) + " material entries");
    // The links of the different cell styles go into one shared registry.
    for (const auto& definition : definitions->cells) {
        for (const SkyLinkDefinition& link : definition->skyLinks) {
            pairRegistry.Register(link);
        }
    }
    Log(std::to_string(pairRegistry.Count()) + " sky-link pairs");
    RegisterItems(definitions->items);
    // Subscribing comes last, after RegisterItems has made the tracker that the handler works on.
    keySubscription = signalBus->Subscribe<App::CatalogKeySignal>(
        [this](const App::CatalogKeySignal& signal) { OnCatalogKey(signal); });
    Log("Catalog ready");
}

void PrefabCatalog::LoadContentEntries() {
    // The assignment replaces the whole list, so the built-in preset is put in afterwards; it ends
    // up at index 0, ahead of the presets from the content.
    entries = loader->ParseTable();
    ContentEntry builtIn;
    builtIn.identifier = BuiltInPresetId;
    builtIn.secondText = BuiltInPresetText;
    builtIn.localisationKey = BuiltInPresetKey;
    builtIn.localisedName = localisation->GetLocalizedString(BuiltInPresetKey, App::TextCategory::General);
    entries.insert(entries.begin(), std::move(builtIn));
    Log(std::to_string(entries.size()) + " look presets");
}

void PrefabCatalog::RegisterCellDefinitions(const std::vector<std::shared_ptr<CellDefinition>>& definitions) {
    for (const auto& definition : definitions) {
        cells.Set(definition->header.identifier, definition);
        // When several styles are marked as default, the last one read wins.
        if (definition->header.isDefault) {
            defaultDefinition = definition;
        }
        // Gives each table its place in its style and its place in the joint list. With styles of
        // 3 and 2 tables, the second style's tables get indexInDefinition 0 and 1 and globalIndex
        // 3 and 4. The global index is taken from the list's size, so it must be set before the
        // push; CycleVariant relies on it being the table's position in the list.
        for (size_t j = 0; j < definition->tables.size(); ++j) {
            WeightedRandomTable& table = *definition->tables[j];
            table.indexInDefinition = static_cast<int>(j);
            table.globalIndex = static_cast<int>(tables.size());
            table.ownerId = definition->header.identifier;
            tables.push_back(definition->tables[j]);
        }
        Log("Cell style " + definition->header.identifier + " (" + definition->header.name + ")");
    }
}

void PrefabCatalog::RegisterItems(const std::vector<std::shared_ptr<ItemDefinition>>& definitions) {
    for (const auto& item : definitions) {
        // The first item with an id is kept. An item left out below for its missing prefab does
        // not occupy its id, so a later one with the same id can still be registered.
        if (items.ContainsKey(item->identifier)) {
            Engine::Debug::LogError("The item id " + item->identifier + " is defined twice; the later one is ignored");
            continue;
        }
        const std::shared_ptr<Engine::Prefab> prefab = LoadPrefab(item->prefabPath);
        if (!prefab) {
            Engine::Debug::LogError("The item " + item->identifier + " names the prefab '" + item->prefabPath +
                                    "', which does not exist; the item is left out");
            continue;
        }
        // The result is not needed here: an item without a picture is still registered.
        PreparePreview(*item, *prefab);
        items.Add(item->identifier, item);
    }
    // The tracker's list is gathered before AddEmptyItem, so the empty entry is not part of what
    // the tracker gets, though it is counted in the log line below.
    std::vector<std::shared_ptr<ItemDefinition>> stored;
    stored.reserve(static_cast<size_t>(items.Count()));
    for (const auto& [id, item] : items) {
        stored.push_back(item);
    }
    tracker = std::make_unique<App::UnlockTracker>(std::move(stored), *saveService);
    AddEmptyItem();
    Log(std::to_string(items.Count()) + " items");
}

// Tries the item's own icon first and falls back to a rendered picture of its prefab when there is
// no icon path or the icon does not load. Returns whether the item has a preview at the end, which
// includes one it already had.
bool PrefabCatalog::PreparePreview(ItemDefinition& item, const Engine::Prefab& prefab) {
    if (!item.iconPath.empty()) {
        if (auto icon = LoadPrefab<Engine::Texture2D>(item.iconPath)) {
            item.preview = Ostran::Core::Util::CreateSprite(std::move(icon));
            return true;
        }
        Engine::Debug::LogError("The icon '" + item.iconPath + "' of the item " + item.identifier +
                                " does not load; its picture is rendered instead");
    }
    // A margin from the content is held between minus and plus MaxMargin, so an extreme value
    // cannot reach the renderer.
    const PreviewSettings settings{
        .margin = std::clamp(item.previewMargin, -PreviewSettings::MaxMargin, PreviewSettings::MaxMargin)};
    const auto& renderer = loader->settings().previewRenderer;
    // Without a renderer, or when it returns no picture, the preview stays as it was.
    if (auto picture = renderer ? renderer->Render(prefab, settings) : nullptr) {
        item.preview = Ostran::Core::Util::CreateSprite(std::move(picture));
    }
    return item.preview != nullptr;
}

// Stored under EmptyItemKey instead of its own identifier, unlike the items from the content. Its
// listIndex of -1 fits NextItem, which steps from -1 to position 0, the first available item.
void PrefabCatalog::AddEmptyItem() {
    auto empty = std::make_shared<ItemDefinition>();
    empty->identifier = "";
    empty->name = EmptyItemName;
    empty->sortValue = EmptyItemSortValue;
    empty->preview = loader->settings().emptyItemSprite;
    empty->extraValue = 1;
    empty->listIndex = -1;
    items.Set(EmptyItemKey, std::move(empty));
}

void PrefabCatalog::Dispose() {
    // The handler captures this, so it has to be removed before the catalog goes away. Clearing
    // the token lets the destructor call Dispose again after an explicit call without
    // unsubscribing twice.
    if (keySubscription.IsValid()) {
        signalBus->TryUnsubscribe(keySubscription);
        keySubscription = {};
    }
    if (tracker) {
        tracker->Dispose();
    }
}

void PrefabCatalog::OnCatalogKey(const App::CatalogKeySignal& signal) {
    if (!tracker) {
        return;
    }
    // A signal that carries a value sets that state; one without a value flips the current state,
    // so true becomes false.
    const bool value = signal.value.value_or(!tracker->unlockAll());
    tracker->SetUnlockAll(value);
    LogWarning(std::string("Unlock all: ") + (value ? "True" : "False"));
}

const std::shared_ptr<CellDefinition>& PrefabCatalog::GetCellDefinition(const std::string& id) const {
    if (const auto* found = cells.Find(id)) {
        return *found;
    }
    throw Engine::KeyNotFoundException("No cell style has the id '" + id + "'");
}

const std::shared_ptr<ItemDefinition>& PrefabCatalog::GetItem(const std::string& id) const {
    if (const auto* found = items.Find(id)) {
        return *found;
    }
    LogError("No item has the id '" + id + "'");
    throw Engine::KeyNotFoundException("No item has the id '" + id + "'");
}

// The id "props/tree" becomes the content folder followed by "/props/tree". An empty result makes
// LoadPrefab return null without trying a load.
std::optional<std::string> PrefabCatalog::ContentPath(std::string_view id) const {
    if (!IsSafeId(id)) {
        Engine::Debug::LogError("The content id '" + std::string(id) + "' does not name a file of " +
                                resourcesFolder() + " and is not loaded");
        return std::nullopt;
    }
    return resourcesFolder() + "/" + std::string(id);
}

std::shared_ptr<Engine::Prefab> PrefabCatalog::LoadPrefab(std::string_view id) const {
    return LoadPrefab<Engine::Prefab>(id);
}

// Outside a VariantLookups scope nothing is remembered and each call loads afresh. Inside one, the
// list is searched from the front, and a new id is stored as its own string because the caller's
// view may not outlive the call.
std::shared_ptr<Engine::Prefab> PrefabCatalog::LoadVariantPrefab(std::string_view id) const {
    if (variantLookupDepth == 0) {
        return LoadPrefab(id);
    }
    for (const auto& [known, prefab] : variantLookups) {
        if (known == id) {
            return prefab;
        }
    }
    return variantLookups.emplace_back(std::string(id), LoadPrefab(id)).second;
}

// Scopes are counted, not flagged, so that the end of an inner one does not wipe the answers the
// outer one still uses. The counter and the list are mutable because the scope works on a const
// catalog.
PrefabCatalog::VariantLookups::VariantLookups(const PrefabCatalog& catalog) : catalog(catalog) {
    ++catalog.variantLookupDepth;
}

PrefabCatalog::VariantLookups::~VariantLookups() {
    // The list is cleared when the outermost scope ends, so the next pass sees prefabs registered
    // in between. The catalog must outlive the scope, which keeps a reference to it.
    if (--catalog.variantLookupDepth == 0) {
        catalog.variantLookups.clear();
    }
}

AttachSocket* PrefabCatalog::GetModel(std::string_view id) {
    // Holding the prefab in lastPrefab shares its ownership beyond this call, as the returned
    // pointer leads into its template. The next GetModel or GetModelMesh replaces it, even when
    // that load fails.
    lastPrefab = LoadPrefab(id);
    if (!lastPrefab) {
        LogError("No model prefab " + std::string(id));
        return nullptr;
    }
    return lastPrefab->Template().GetComponent<AttachSocket>();
}

// Prefers the mesh named by the model's details, then the shared mesh of its collider. Null comes
// back with an error line only when the prefab is missing, and silently when it has no details or
// no mesh.
Engine::Mesh* PrefabCatalog::GetModelMesh(std::string_view id) {
    lastPrefab = LoadPrefab(id);
    if (!lastPrefab) {
        LogError("No model prefab " + std::string(id));
        return nullptr;
    }
    const auto* details = lastPrefab->Template().GetComponent<PartModelDetails>();
    if (details == nullptr) {
        return nullptr;
    }
    if (Engine::Mesh* mesh = details->mesh()) {
        return mesh;
    }
    const Engine::MeshCollider* collider = details->meshCollider();
    return collider != nullptr ? collider->sharedMesh() : nullptr;
}

// The first match wins, and entries without a material are passed over. The reference points into
// materialEntries, so it holds until Initialize fills that list again.
const MaterialEntry& PrefabCatalog::FindMaterialEntry(std::string_view name) const {
    for (const MaterialEntry& entry : materialEntries) {
        if (entry.material && entry.material->name() == name) {
            return entry;
        }
    }
    throw Engine::InvalidOperationException("No material entry is named '" + std::string(name) + "'");
}

std::shared_ptr<CellDefinition> PrefabCatalog::PickRandomDefinition(bool includeDefault, bool weighted) const {
    std::vector<std::shared_ptr<CellDefinition>> candidates;
    for (const auto& [id, definition] : cells) {
        if (includeDefault || !definition->header.isDefault) {
            candidates.push_back(definition);
        }
    }
    if (!weighted) {
        return Ostran::Core::RandomUtility::RandomFromCollection(candidates);
    }
    const std::vector<Ostran::Core::IWeighted*> entries = AsWeighted(candidates);
    // The cast down is valid because the list was built from CellDefinition objects only. The loop
    // then finds the shared pointer that owns the picked object, since the helper deals in raw
    // pointers; a pick that matches no candidate gives null.
    auto* pick = static_cast<CellDefinition*>(Ostran::Core::RandomUtility::GetHeaviest(entries));
    for (const auto& candidate : candidates) {
        if (candidate.get() == pick) {
            return candidate;
        }
    }
    return nullptr;
}

std::shared_ptr<WeightedRandomTable> PrefabCatalog::GetVariantTable(const CellDefinition& definition,
                                                                    std::string_view excludedName,
                                                                    bool fallBackToAll) const {
    // Turns the raw pick back into the shared pointer that owns it, and gives null when there are
    // no candidates.
    auto pickFrom = [](const std::vector<std::shared_ptr<WeightedRandomTable>>& candidates) {
        auto* pick =
            static_cast<WeightedRandomTable*>(Ostran::Core::RandomUtility::GetHeaviest(AsWeighted(candidates)));
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [pick](const auto& candidate) { return candidate.get() == pick; });
        return found == candidates.end() ? nullptr : *found;
    };
    if (excludedName.empty()) {
        return pickFrom(definition.tables);
    }
    // With tables A and B and A excluded, only B can be picked. If A is the only table, the list
    // is empty and the result is null, unless fallBackToAll allows A after all.
    std::vector<std::shared_ptr<WeightedRandomTable>> others;
    std::copy_if(definition.tables.begin(), definition.tables.end(), std::back_inserter(others),
                 [&](const auto& table) { return table->name != excludedName; });
    std::shared_ptr<WeightedRandomTable> pick = pickFrom(others);
    if (!pick && fallBackToAll) {
        pick = pickFrom(definition.tables);
    }
    return pick;
}

std::shared_ptr<WeightedRandomTable> PrefabCatalog::CycleVariant(const BuildingRecord& record,
                                                                 bool withinDefinition) const {
    const CellDefinition& definition = *GetCellDefinition(record.definitionId);
    const auto& own = definition.tables;
    if (own.empty()) {
        throw Engine::InvalidOperationException("The cell style '" + record.definitionId + "' has no variant tables");
    }
    // The record stores its table by name, so the search runs in its style's own tables and may
    // find nothing if the name is not there.
    const auto found =
        std::find_if(own.begin(), own.end(), [&](const auto& table) { return table->name == record.tableName; });
    if (withinDefinition) {
        // An unknown name starts at the first table, and the last table wraps round to it: with
        // three tables, index 2 is followed by index 0.
        const auto next = found == own.end() ? own.begin() : std::next(found);
        return next == own.end() ? own.front() : *next;
    }
    if (found == own.end()) {
        // Stepping on from an unknown variant starts over at the style's first table.
        return own.front();
    }
    // Steps through the joint list, so the last table of one style leads to the first of the next.
    // With 5 tables in all, global index 2 gives position 3, and 4 gives 5, which is past the end
    // and wraps to the first.
    const size_t next = static_cast<size_t>((*found)->globalIndex) + 1;
    return next < tables.size() ? tables[next] : tables.front();
}

std::shared_ptr<ItemDefinition> PrefabCatalog::NextItem(int index) const {
    if (!tracker || tracker->AvailableItems().empty()) {
        return nullptr;
    }
    const auto& available = tracker->AvailableItems();
    // An index outside the list leads to the first item instead of failing: with 3 items, 1 gives
    // position 2, while 2 and -5 both give position 0.
    const long next = static_cast<long>(index) + 1;
    return next >= 0 && next < static_cast<long>(available.size()) ? available[static_cast<size_t>(next)]
                                                                   : available.front();
}

std::shared_ptr<ItemDefinition> PrefabCatalog::RandomItem() const {
    if (!tracker || tracker->AvailableItems().empty()) {
        LogError("No items are available to pick from");
        return nullptr;
    }
    // The pick works on a copy, so the tracker's own list cannot be changed by it.
    std::vector<std::shared_ptr<ItemDefinition>> available = tracker->AvailableItems();
    return Ostran::Core::RandomUtility::RandomFromList(available);
}

std::optional<MaterialEntry> PrefabCatalog::GetRandomMaterialEntry(const Ostran::Core::AspectRatio& ratio) {
    // Besides an empty pool, a draw above 0.9 refills it, about one call in ten for an even draw
    // from 0 to 1. Entries handed out earlier can then come up again before the pool is used up.
    if (materialPool.empty() || Engine::Random::value() > MaterialPoolRefreshChance) {
        materialPool = materialEntries;
    }
    auto withRatio = [&ratio](const std::vector<MaterialEntry>& from) {
        std::vector<MaterialEntry> matching;
        std::copy_if(from.begin(), from.end(), std::back_inserter(matching),
                     [&](const MaterialEntry& entry) { return entry.ratio == ratio; });
        return matching;
    };
    std::vector<MaterialEntry> candidates = withRatio(materialPool);
    // The pool may still hold entries of other ratios but none of this one. The full list then
    // serves the request without refilling the pool, so with two matching entries the third call
    // may repeat either of them.
    if (candidates.empty()) {
        candidates = withRatio(materialEntries);
    }
    if (candidates.empty()) {
        Engine::Debug::LogWarning("No material entry has the aspect ratio " + ratio.ToString());
        return std::nullopt;
    }
    MaterialEntry pick = Ostran::Core::RandomUtility::RandomFromArray(std::span<MaterialEntry>(candidates));
    // Removing the pick is what prevents repeats. A pick that came from the full list may no
    // longer be in the pool, hence the check before erasing.
    if (const auto at = std::find(materialPool.begin(), materialPool.end(), pick); at != materialPool.end()) {
        materialPool.erase(at);
    }
    return pick;
}

std::optional<MaterialEntry> PrefabCatalog::NextMaterialEntry(const MaterialEntry& entry) const {
    // Pointers into materialEntries avoid copying entries that are only compared; the chosen one
    // is copied on return.
    std::vector<const MaterialEntry*> candidates;
    for (const MaterialEntry& candidate : materialEntries) {
        if (candidate.ratio == entry.ratio) {
            candidates.push_back(&candidate);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    const auto found =
        std::find_if(candidates.begin(), candidates.end(), [&](const MaterialEntry* c) { return *c == entry; });
    // An entry that is not in the list and the last of its ratio both lead to the first, so a
    // ratio with a single entry returns that same entry.
    if (found == candidates.end() || std::next(found) == candidates.end()) {
        return *candidates.front();
    }
    return **std::next(found);
}

MaterialEntry PrefabCatalog::LoadImageMaterial(const std::string& path, const Ostran::Core::AspectRatio& ratio) {
    // The last argument is false for a path read from a save, whereas MaterialFromChosenImage
    // passes true for a file the player has just picked.
    return loader->CreateMaterialFromImage(path, ratio, false);
}

Engine::Task<std::optional<std::string>> PrefabCatalog::AskForImage() {
    return application->OpenFileDialog();
}

std::optional<MaterialEntry> PrefabCatalog::MaterialFromChosenImage(const std::string& path,
                                                                    const Ostran::Core::AspectRatio& ratio) {
    // Tested before the loader is called, so an empty path or a vanished file ends quietly with no
    // material instead of an exception.
    if (path.empty() || !Engine::File::Exists(path)) {
        return std::nullopt;
    }
    return loader->CreateMaterialFromImage(path, ratio, true);
}

} // namespace Ostrane::Kavi7::City
