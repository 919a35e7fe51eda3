#include "Ostrane.Kavi7/city/GridCell.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <system_error>

#include "Ostrane.Kavi7/app/GameExceptions.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/CellVariantPool.h"
#include "Ostrane.Kavi7/city/ModuleSlot.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/WeightedRandomTable.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

int GridCell::SourceKey(const BuildingRecord& source) {
    return source.id.GetHashCode();
}

std::string GridCell::PositionText(Engine::Vector3 position) {
    return position.ToString(2);
}

int GridCell::PositionHash(Engine::Vector3 position) {
    std::uint32_t hash = Engine::Hash::Fnv32Offset;
    const auto feed = [&hash](std::string_view text) {
        for (const char c : text) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= Engine::Hash::Fnv32Prime;
        }
    };
    feed("(");
    const float components[] = {position.x, position.y, position.z};
    for (std::size_t i = 0; i < std::size(components); ++i) {
        if (i > 0) {
            feed(", ");
        }
        // As the vector's text writes each component (Engine::detail::AppendFixed).
        char buffer[64];
        auto written = std::to_chars(buffer, buffer + sizeof buffer, components[i], std::chars_format::fixed, 2);
        if (written.ec != std::errc{}) {
            written = std::to_chars(buffer, buffer + sizeof buffer, components[i], std::chars_format::scientific);
        }
        feed(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
    }
    feed(")");
    return static_cast<int>(hash);
}

// The cell leaves the save: its place reads empty from now on.
GridCell::~GridCell() {
    NoteDataChanged();
}

void GridCell::NoteDataChanged() const {
    if (WorldGrid* grid = owner.get()) {
        grid->MarkCellChanged(place);
    }
}

void GridCell::Init(Engine::Vector2Int coordinates, Engine::Vector3 worldPosition, int seedOffset,
                    Engine::Transform* parent, WorldGrid& grid, bool showNow) {
    NoteDataChanged(); // a cell made again elsewhere leaves its old place
    place = coordinates;
    cellData = CellData(coordinates);
    cellData.positions.reserve(CellData::PositionsCapacity);
    influenceMap.Clear();
    selectorMap.Clear();
    cellSeed = static_cast<int>(static_cast<std::uint32_t>(seedOffset) +
                                static_cast<std::uint32_t>(PositionHash(worldPosition)));
    Engine::Random::InitState(cellSeed);
    cellPosition = worldPosition;
    owner = Engine::Ref<WorldGrid>(&grid);
    NoteDataChanged();
    catalog = &grid.catalog();
    BuildSelectors(*catalog);
    transform().SetParent(parent, false);
    transform().SetPositionAndRotation(worldPosition, Engine::Quaternion::identity);
    auto* occupancy = gameObject().GetOrAddComponent<CellOccupancy>();
    occupancy->Init(*this, grid);
    cellOccupancy = Engine::Ref<CellOccupancy>(occupancy);
    if (showNow) {
        Refresh(true);
    }
}

// Copied into the cell's own list, which has room for a cell's painting: a loaded city hands every
// cell a list of its own, nearly all of them empty, and taking those would let go of the room.
void GridCell::SetData(CellData value) {
    cellData.coords = value.coords;
    cellData.positions.assign(value.positions.begin(), value.positions.end());
    NoteDataChanged();
    if (auto* occupancy = cellOccupancy.get()) {
        occupancy->Reinitialise();
    }
    // A loaded city counts its filled cells at once, not only after the next brush stroke.
    ReapplyCellSets();
}

namespace {

// Whether the table makes a selector without an error (see SeededSelector's constructor).
bool MakesSelector(const WeightedRandomTable* table) {
    return table != nullptr && !table->angles.empty() &&
           std::all_of(table->tiers.begin(), table->tiers.end(),
                       [](const WeightedTier& tier) { return !tier.candidates.empty(); });
}

} // namespace

void GridCell::BuildSelectors(const PrefabCatalog& source) {
    selectorSource = &source;
    const WeightedRandomTable* lastLeft = nullptr;
    for (const auto& [id, definition] : source.cellDefinitions()) {
        const bool isDefault = definition->header.isDefault;
        if (isDefault) {
            influenceMap.Set(DefaultSource,
                             std::shared_ptr<const std::string>(definition, &definition->header.identifier),
                             DefaultWeight);
        }
        // The default style's selector serves the cell's first refresh, and one that would fail fails here.
        const WeightedRandomTable* table = definition->singleTable.get();
        const bool now = isDefault || !MakesSelector(table);
        selectorMap.Set(id, now ? std::make_shared<SeededSelector>(definition->singleTable, cellSeed, false) : nullptr);
        lastLeft = now ? nullptr : table;
    }
    if (lastLeft != nullptr) {
        SeededSelector::Draw(*lastLeft, cellSeed);
    }
}

void GridCell::MakeSelector(const std::string& key, std::shared_ptr<SeededSelector>& entry) const {
    const Engine::Random::State before = Engine::Random::state();
    entry = std::make_shared<SeededSelector>(selectorSource->cellDefinitions().At(key)->singleTable, cellSeed, false);
    Engine::Random::SetState(before);
}

const SeededSelector* GridCell::SelectorOf(const std::string& key) const {
    std::shared_ptr<SeededSelector>* entry = selectorMap.Find(key);
    if (entry == nullptr) {
        return nullptr;
    }
    if (!*entry) {
        MakeSelector(key, *entry);
    }
    return entry->get();
}

const Engine::OrderedMap<std::string, std::shared_ptr<SeededSelector>>& GridCell::selectors() const {
    for (auto& [key, entry] : selectorMap) {
        if (!entry) {
            MakeSelector(key, entry);
        }
    }
    return selectorMap;
}

std::pair<const std::string*, float> GridCell::Winner() {
    // One list for every cell's refresh (the cells live on the main thread): a list of its own was one
    // more allocation for each cell.
    static thread_local std::vector<std::pair<const std::string*, float>> totals;
    totals.clear();
    for (const auto& [source, influence] : influenceMap) {
        const std::string* style = influence.style.get();
        auto found = std::find_if(totals.begin(), totals.end(),
                                  [&](const auto& total) { return total.first == style || *total.first == *style; });
        if (found == totals.end()) {
            totals.emplace_back(style, influence.weight);
        } else {
            found->second += influence.weight;
        }
    }
    if (totals.empty()) {
        throw Engine::InvalidOperationException("Cell " + PositionText(cellPosition) +
                                                " has no influence to choose a style by; the content needs a "
                                                "default cell style");
    }
    // The first highest total in walk order, as a stable descending sort would put first.
    auto best = totals.front();
    for (const auto& total : totals) {
        if (total.second > best.second) {
            best = total;
        }
    }
    return best;
}

void GridCell::Refresh(bool instant) {
    if (disposed) {
        return;
    }
    const auto [key, total] = Winner();
    const SeededSelector* selector = SelectorOf(*key);
    if (selector == nullptr) {
        throw Engine::KeyNotFoundException("Cell " + PositionText(cellPosition) + " has no selector for the style '" +
                                           *key + "'");
    }
    level = total;
    UpdateCellSets(level);
    const std::string& id = selector->Pick(level);
    if (id == currentVariantId) {
        if (auto* occupancy = cellOccupancy.get()) {
            occupancy->Refresh();
        }
        return;
    }
    const bool first = !instance;
    SwapVariant(id, *selector, instant);
    if (first) {
        // Counted again over the markers of the variant it shows now, as it had none to count before.
        UpdateCellSets(level);
    }
}

namespace {

// The variant prefabs put their CellVariant first after the transform; another layout is searched.
CellVariant* VariantOf(const Engine::GameObject& made) {
    if (made.componentCount() > 1) {
        if (auto* first = dynamic_cast<CellVariant*>(&made.GetComponentAtIndex(1))) {
            return first;
        }
    }
    return made.GetComponent<CellVariant>();
}

} // namespace

// The new variant is made (or taken from the world's spares) and checked before the old one goes, so a
// variant that cannot be made leaves the cell showing what it showed, and a later pick of the same id
// tries again.
void GridCell::SwapVariant(const std::string& id, const SeededSelector& selector, bool instant) {
    const std::shared_ptr<Engine::Prefab> prefab = catalog != nullptr ? catalog->LoadVariantPrefab(id) : nullptr;
    if (!prefab) {
        throw App::ObjectException(id);
    }
    WorldGrid* grid = owner.get();
    CellVariantPool* spares = grid != nullptr ? &grid->variantPool() : nullptr;
    Engine::GameObject* created = spares != nullptr ? spares->Take(prefab, transform()) : nullptr;
    CellVariant* adopted = created != nullptr ? VariantOf(*created) : nullptr;
    if (created == nullptr) {
        created = Engine::Instantiate(*prefab, {.parent = &transform()});
        adopted = created != nullptr ? VariantOf(*created) : nullptr;
        if (adopted == nullptr) {
            Engine::DestroyImmediate(created);
            throw App::ObjectException(id + " (a cell variant without its CellVariant component)");
        }
        if (spares != nullptr) {
            spares->Track(prefab, *adopted);
        }
    }
    if (auto* old = instance.get()) {
        if (spares != nullptr) {
            spares->Release(currentPrefab, *old);
        } else {
            Engine::Destroy(old);
        }
    }
    // Posed before its slots and markers are set up: both look for buildings where they stand.
    created->transform().SetLocalPosition(Engine::Vector3::zero);
    created->transform().SetLocalRotation(Engine::Quaternion::Euler(0.f, selector.rotation(), 0.f));
    currentVariant = Engine::Ref<CellVariant>(adopted);
    SetUpSlots(*adopted);
    if (auto* occupancy = cellOccupancy.get()) {
        occupancy->SetTarget(adopted);
    }
    currentVariantId = id;
    currentPrefab = prefab;
    instance = Engine::Ref<Engine::GameObject>(created);
    if (!instant) {
        Grow(*created);
    }
}

void GridCell::SetUpSlots(CellVariant& adopted) {
    WorldGrid* grid = owner.get();
    if (grid == nullptr) {
        return;
    }
    for (const Engine::Ref<ModuleSlot>& entry : adopted.slots()) {
        ModuleSlot* slot = entry.get();
        if (slot == nullptr) {
            continue;
        }
        try {
            slot->Setup(*this, level, *grid);
        } catch (const std::exception& error) {
            Engine::Debug::LogError(std::string("A module slot of the cell could not be set up: ") + error.what(),
                                    this);
        }
    }
}

void GridCell::Grow(Engine::GameObject& adopted) {
    Engine::TweenManager::Kill(cellSeed);
    Engine::Transform& shown = adopted.transform();
    const Engine::Vector3 scale = shown.localScale();
    shown.SetLocalScale({scale.x, 0.f, scale.z});
    Engine::DOScaleY(shown, 1.f, GrowDuration).SetId(cellSeed);
}

void GridCell::SetInfluence(const BuildingRecord& source, float weight, bool instant) {
    const int sourceKey = SourceKey(source);
    if (weight > 0.f) {
        CellInfluence* stored = influenceMap.Find(sourceKey);
        if (stored != nullptr && *stored->style == source.definitionId) {
            stored->weight = weight;
        } else {
            // Cells amid buildings gather several influences: room for them at the first, not step by step.
            influenceMap.Reserve(MapCapacity);
            influenceMap.Set(sourceKey, StyleKey(source.definitionId), weight);
        }
    } else {
        influenceMap.Remove(sourceKey);
    }
    WorldGrid* grid = owner.get();
    if (grid != nullptr && grid->deferringCellRefresh()) {
        deferredInstant = refreshDeferred ? deferredInstant && instant : instant;
        if (!refreshDeferred) {
            refreshDeferred = true;
            grid->DeferRefresh(*this);
        }
        return;
    }
    Refresh(instant);
}

std::shared_ptr<const std::string> GridCell::StyleKey(const std::string& id) const {
    if (const auto* stored = influenceMap.FindStyle(id)) {
        return *stored;
    }
    if (selectorSource != nullptr) {
        if (const auto* definition = selectorSource->cellDefinitions().Find(id)) {
            return {*definition, &(*definition)->header.identifier};
        }
    }
    // A style the catalog does not know: stored all the same, so that it fails the refresh it wins.
    return std::make_shared<const std::string>(id);
}

void GridCell::RefreshDeferred() {
    if (!refreshDeferred) {
        return;
    }
    refreshDeferred = false;
    Refresh(deferredInstant);
}

void GridCell::UpdateCellSets(float value) {
    WorldGrid* grid = owner.get();
    if (grid == nullptr) {
        return;
    }
    // Only the cell puts itself into the sets, so one it never put in is not there to take out: most
    // cells are neither, and asking the sets for each of them on every refresh missed the cache.
    const bool saturated = value >= SaturatedLevel;
    if (saturated || inSaturated) {
        grid->SetSaturated(*this, saturated);
        inSaturated = saturated;
    }
    const auto* occupancy = cellOccupancy.get();
    const bool filled = occupancy != nullptr && occupancy->IsFilled();
    if (filled || inFilled) {
        grid->SetFilled(*this, filled);
        inFilled = filled;
    }
}

} // namespace Ostrane::Kavi7::City
