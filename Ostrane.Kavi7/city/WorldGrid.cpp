/*
 * Builds the map of ground cells, converts between world and grid coordinates, and decides when
 * the map's edge lights up. Services come first: Inject or SetServices fills the pointers that
 * RequireServices tests, and Initialize then empties the registries, takes the collider's bounds
 * and lets CreateGrid fill the map. Cells created without a variant wait for a later pass such as
 * ShowAwaitingCells. The saturated and filled sets are fed through their setters, so they must be
 * emptied before new cells exist.
 */
#include "Ostrane.Kavi7/city/WorldGrid.h"

#include <cmath>
#include <exception>
#include <limits>

#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/camera/ShapesIndicator.h"
#include "Ostrane.Kavi7/city/CellVariantPool.h"
#include "Ostrane.Kavi7/city/CitySaveState.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/ICityLinks.h"
#include "Ostrane.Kavi7/city/IWorldSession.h"
#include "Ostrane.Kavi7/city/MarkerTestBatch.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/ui/MaterialHighlighter.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

namespace Ostrane::Kavi7::City {

namespace {

// Halves to even, then saturated into the int range (NaN gives 0).
int RoundToInt(float value) {
    // nearbyint follows the current rounding mode, so halves go to even only under the default
    // one: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(static_cast<double>(value));
    // NaN alone differs from itself. It has to be caught here, because it would fail both range
    // tests below and reach a cast that is undefined for it.
    if (!(rounded == rounded)) {
        return 0;
    }
    // The limits are compared as doubles, which hold every 32-bit int exactly; as a float the
    // maximum would round up to 2147483648.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(rounded);
}

// With centre 10, extent 5 and margin 1 the range is 6 to 14. With margin 7 the bounds cross,
// lower 12 and upper 8, so 11 becomes 12 while 13 becomes 8.
float ClampAxis(float value, float centre, float extent, float margin) {
    const float lower = centre - extent + margin;
    const float upper = centre + extent - margin;
    if (value < lower) {
        return lower;
    }
    return value > upper ? upper : value;
}

// The scene's sky-link manager, driven through the interface the grid uses.
class SkyLinkForwarder final : public ICityLinks {
public:
    // Keeps a ref instead of a plain pointer; each call asks it again and does nothing when it
    // gives null.
    explicit SkyLinkForwarder(SkyLinkManager& manager) : manager(Engine::Ref<SkyLinkManager>(&manager)) {}
    void CreateLinksFor(Building& building, bool loading) override {
        if (auto* links = manager.get()) {
            links->CreateLinksFor(building, loading);
        }
    }
    void RemoveLinksOf(Building& building) override {
        if (auto* links = manager.get()) {
            links->RemoveLinksOf(building);
        }
    }
    void RefreshLinksOf(Building& building, bool instant) override {
        if (auto* links = manager.get()) {
            links->RefreshLinksOf(building, instant);
        }
    }
    void UpdateLinksOf(Building& building, bool instant) override {
        if (auto* links = manager.get()) {
            links->UpdateLinksOf(building, instant);
        }
    }
    void BeginPlacingMany() override {
        if (auto* links = manager.get()) {
            links->BeginPlacingMany();
        }
    }
    void EndPlacingMany() override {
        if (auto* links = manager.get()) {
            links->EndPlacingMany();
        }
    }

private:
    Engine::Ref<SkyLinkManager> manager;
};

} // namespace

WorldGrid::WorldGrid()
    : spareVariants(std::make_unique<CellVariantPool>()), markerBatch(std::make_unique<MarkerTestBatch>()) {}
// Defined here because the header only forward-declares the pool, batch and save-state types, and
// unique_ptr needs them complete to delete them.
WorldGrid::~WorldGrid() = default;

void WorldGrid::UseSkyLinks(SkyLinkManager& manager) {
    // links borrows the forwarder that ownedLinks owns, so the two must be changed together.
    ownedLinks = std::make_unique<SkyLinkForwarder>(manager);
    links = ownedLinks.get();
}

void WorldGrid::Inject(Engine::DiContainer& services) {
    SetServices(services.Resolve<WorldReferences>(), services.Resolve<PrefabCatalog>(),
                services.Resolve<IWorldSession>(), services, services.TryResolve<ICityLinks>());
    // This has to follow SetServices, which overwrites links and drops any earlier forwarder. A
    // bound ICityLinks wins, and the manager is only the fallback.
    if (links == nullptr) {
        if (auto* manager = services.TryResolve<SkyLinkManager>()) {
            UseSkyLinks(*manager);
        }
    }
    markerPool = services.TryResolve<Camera::NoiseWobbleMarkerPool>();
}

void WorldGrid::SetServices(WorldReferences& references, PrefabCatalog& catalog, IWorldSession& worldSession,
                            Engine::DiContainer& services, ICityLinks* cityLinks) {
    refs = &references;
    content = &catalog;
    session = &worldSession;
    container = &services;
    links = cityLinks;
    // Released after links has been overwritten, so links does not point at a freed forwarder.
    // Calling SetServices after UseSkyLinks therefore undoes the latter.
    ownedLinks.reset();
}

void WorldGrid::RequireServices() const {
    // Links and the marker pool are not tested here because the grid can run without them.
    if (refs == nullptr || content == nullptr || session == nullptr || container == nullptr) {
        throw Engine::InvalidOperationException(
            "The world grid has no services; bind it through the world installer or call SetServices first");
    }
}

CellVariantPool& WorldGrid::variantPool() {
    // The spares wait under the grid's own object, so they go with it.
    spareVariants->SetHolderParent(&transform());
    return *spareVariants;
}

PrefabCatalog& WorldGrid::catalog() {
    RequireServices();
    return *content;
}

const PrefabCatalog& WorldGrid::catalog() const {
    RequireServices();
    return *content;
}

const WorldReferences& WorldGrid::references() const {
    RequireServices();
    return *refs;
}

Engine::Behaviour* WorldGrid::cameraRig() const {
    return references().cameraRig.get();
}

void WorldGrid::Initialize(const Ostran::Core::SeedKey& worldKey, FirstVariants variants) {
    RequireServices();
    // Both checks run before anything is cleared, so a throw from them leaves the previous state
    // as it was.
    const auto* collider = GetComponent<Engine::Collider>();
    if (collider == nullptr) {
        throw Engine::InvalidOperationException("The world grid's object '" + gameObject().name() +
                                                "' has no collider, so the map has no bounds; give it a box");
    }
    itemsNear.reserve(ItemsCapacity);
    shownMarkers.reserve(MarkersCapacity);
    // Emptied before CreateGrid, since clearing afterwards would lose whatever the new cells
    // report while they are set up.
    saturatedCells.clear();
    filledCells.clear();
    buildingMap.Clear();
    partMap.Clear();
    saturatedCells.reserve(SetCapacity);
    filledCells.reserve(SetCapacity);
    bounds = collider->bounds();
    SetHoverHighlighted(false);
    key = worldKey;
    CreateGrid(key.GetSeed(), variants);
}

void WorldGrid::CreateGrid(int seedOffset, FirstVariants variants) {
    RequireServices();
    if (!refs->cellPrefab) {
        throw Engine::InvalidOperationException("The world references have no cell prefab to fill the map with");
    }
    const Engine::Vector2Int size = RoundToVector2Int(refs->gridSize.x, refs->gridSize.y);
    cells = std::make_unique<SpatialGrid<GridCell>>(size, refs->cellSize);
    const bool showNow = variants == FirstVariants::Now;
    cellsAwaiting = !showNow;
    // Every place is marked for reading before the loop and read once after it, so the save state
    // starts out matching the new grid.
    ResetSavedCells();
    // Named so that it lives until the function returns; an unnamed temporary would end on this
    // line.
    const PrefabCatalog::VariantLookups lookups(*content);
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            Engine::GameObject* object = Engine::Instantiate(*refs->cellPrefab);
            GridCell* cell = object->GetOrAddComponent<GridCell>();
            // The cell is stored before its Init runs, so the grid can already find it by its
            // coordinates during set-up.
            cells->Set(i, j, cell);
            const Engine::Vector2 centre = cells->GetCellCentre(i, j);
            // The grid's second axis runs along world z, and every cell lies at the origin's
            // height.
            const Engine::Vector3 position{refs->origin.x + centre.x, refs->origin.y, refs->origin.z + centre.y};
            cell->Init({i, j}, position, seedOffset, refs->cellParent.get(), *this, showNow);
        }
    }
    RefreshSavedCells();
}

void WorldGrid::ShowAwaitingCells() {
    if (!cellsAwaiting || !cells) {
        return;
    }
    // Cleared before the loop, so a second call returns at once and a cell that failed is not
    // tried again from here.
    cellsAwaiting = false;
    const PrefabCatalog::VariantLookups lookups(*content);
    const Engine::Vector2Int size = cells->Size();
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            GridCell* cell = cells->Get(i, j);
            // A cell may have gained its variant by another route since CreateGrid, and refreshing
            // it here would repeat that work.
            if (cell == nullptr || cell->variantInstance() != nullptr) {
                continue;
            }
            try {
                cell->Refresh(true);
            } catch (const std::exception& error) {
                Engine::Debug::LogError("The cell " + GridCell::PositionText(cell->position()) +
                                            " could not show its ground: " + error.what(),
                                        cell);
            }
        }
    }
    RefreshSavedCells();
}

Engine::Vector2Int WorldGrid::RoundToVector2Int(float x, float y) {
    return {RoundToInt(x), RoundToInt(y)};
}

Engine::Vector2 WorldGrid::WorldToGrid(Engine::Vector3 position) const {
    const Engine::Vector3 origin = references().origin;
    return {position.x - origin.x, position.z - origin.z};
}

// With the origin at x 10 and z 5, a point at x 12.6 and z 8.5 is 2.6 and 3.5 from it, which
// rounds to cell 3, 4.
Engine::Vector2Int WorldGrid::WorldToCell(Engine::Vector3 position) const {
    const Engine::Vector2 grid = WorldToGrid(position);
    return RoundToVector2Int(grid.x, grid.y);
}

// Reverses WorldToGrid for x and z only; the height was dropped there, so the origin's height
// takes its place.
Engine::Vector3 WorldGrid::GridToWorld(Engine::Vector2 gridPosition) const {
    const Engine::Vector3 origin = references().origin;
    return {origin.x + gridPosition.x, origin.y, origin.z + gridPosition.y};
}

const std::vector<SpatialGrid<GridCell>::Hit>& WorldGrid::QueryCellsAround(Engine::Vector3 position, float radius) {
    if (!cells) {
        throw Engine::InvalidOperationException("The world grid has no cells before Initialize");
    }
    return cells->QueryRadius(WorldToGrid(position), radius);
}

Engine::Vector3 WorldGrid::ClampToBounds(Engine::Vector3& position, float margin, bool zeroHeight) const {
    position.x = ClampAxis(position.x, bounds.center.x, bounds.extents.x, margin);
    if (zeroHeight) {
        position.y = 0.f;
    }
    position.z = ClampAxis(position.z, bounds.center.z, bounds.extents.z, margin);
    return position;
}

void WorldGrid::SetHoverEnabled(bool value) {
    // Enabling lights nothing by itself; the highlight waits for the next UpdateHoverHighlight.
    hovering = value;
    if (!value) {
        SetHoverHighlighted(false);
    }
}

void WorldGrid::UpdateHoverHighlight(const Engine::GameObject* hitObject, Engine::Vector3 hitPoint) {
    if (hitObject == nullptr || !hovering) {
        SetHoverHighlighted(false);
        return;
    }
    if (hitObject != &gameObject()) {
        SetHoverHighlighted(true);
        return;
    }
    const Engine::Vector2Int cell = WorldToCell(hitPoint);
    const float w = references().gridSize.x;
    const float h = refs->gridSize.y;
    const float m = refs->edgeMargin;
    const auto cx = static_cast<float>(cell.x);
    const auto cz = static_cast<float>(cell.y);
    // The margin is a fraction of each side, not a distance. For a 40 by 20 grid and a margin of
    // 0.25, the edge lights at x up to 10 or from 30, and at z up to 5 or from 15.
    SetHoverHighlighted(m * w >= cx || cx >= w - m * w || m * h >= cz || cz >= h - m * h);
}

void WorldGrid::SetHoverHighlighted(bool value) {
    // The highlighter is told on each call, even when the state stays the same. The flag below is
    // kept without a highlighter too, so hoverHighlighted still answers.
    if (auto* highlighter = references().edgeHighlighter.get()) {
        if (value) {
            highlighter->Highlight();
        } else {
            highlighter->Unhighlight();
        }
    }
    highlighted = value;
}

void WorldGrid::PlayIndicatorAt(Engine::Vector3 position) {
    if (auto* indicator = references().indicator.get()) {
        indicator->Play(position);
    }
}

// Reporting the same state twice changes nothing, so a cell counts once in SaturatedCellCount.
void WorldGrid::SetSaturated(GridCell& cell, bool value) {
    if (value) {
        saturatedCells.insert(&cell);
    } else {
        saturatedCells.erase(&cell);
    }
}

void WorldGrid::SetFilled(GridCell& cell, bool value) {
    if (value) {
        filledCells.insert(&cell);
    } else {
        filledCells.erase(&cell);
    }
}

} // namespace Ostrane::Kavi7::City
