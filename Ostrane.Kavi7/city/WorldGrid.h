#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "Ostran.Core/records/SeedKey.h"
#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/SpatialGrid.h"
#include "Ostrane.Kavi7/city/WorldReferences.h"
#include "engine/core/Event.h"
#include "engine/core/Guid.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/io/Value.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
class DiContainer;
class GameObject;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Camera {
class NoiseWobbleMarker;
class NoiseWobbleMarkerPool;
} // namespace Ostrane::Kavi7::Camera

namespace Ostrane::Kavi7::City {

class Building;
class BuildingPart;
class CellVariantPool;
class CitySaveState;
class GridCell;
class ICityLinks;
class IWorldSession;
class MarkerTestBatch;
class PrefabCatalog;
class SeededSelector;
class SkyLinkManager;
class WeightedRandomTable;
struct BuildingRecord;
struct PlacedItemRecord;

// A new building's variant selector and the cell style it belongs to.
struct SelectorChoice {
    std::shared_ptr<SeededSelector> selector;
    std::string definitionId;
};

// The city's state in the play scene: the grid of ground cells with their two notable sets, the
// buildings and parts by id, and the city's entry in the save game. Initialize builds it once per
// play session; everything else answers the session flow, the editing tools and commands.
// Main thread only.
class WorldGrid : public Engine::Behaviour,
                  public Engine::IInjectable,
                  public ICityWorld,
                  public Ostran::Core::ISaveable {
public:
    static constexpr int SetCapacity = 256;
    static constexpr int RegistryCapacity = 256;
    static constexpr int OverlapCapacity = 4; // colliders the marker pass looks at
    static constexpr size_t ItemsCapacity = 32;
    static constexpr size_t MarkersCapacity = 16;
    // The grid's entry in the save game and the three sections inside it; saves depend on them.
    static constexpr const char* SaveKey = "WorldGrid";
    static constexpr const char* CellsKey = "cells";
    static constexpr const char* BuildingsKey = "buildings";
    static constexpr const char* PartsKey = "parts";

    // Raised with the number of registered buildings after every spawn and removal of a building.
    Engine::Event<int> countChanged;

    WorldGrid();
    ~WorldGrid() override;

    // Resolves WorldReferences, PrefabCatalog, IWorldSession and the container; the links through
    // ICityLinks or else the scene's SkyLinkManager, and the brush's marker pool, when bound.
    void Inject(Engine::DiContainer& container) override;
    // The same for code that builds the grid by hand (the services outlive the grid).
    void SetServices(WorldReferences& references, PrefabCatalog& catalog, IWorldSession& session,
                     Engine::DiContainer& container, ICityLinks* links = nullptr);
    // Drives the scene's sky-link manager (which must outlive the grid's use of it).
    void UseSkyLinks(SkyLinkManager& manager);
    void SetMarkerPool(Camera::NoiseWobbleMarkerPool* pool) { markerPool = pool; }

    // When the cells make their first variants.
    enum class FirstVariants {
        Now,
        // Once the city they show is known: at the end of RestoreState, or of ShowAwaitingCells for a
        // session without a city to restore. A loaded city then makes each cell's variant once, instead
        // of a default one that the restore replaces straight away.
        AfterRestore,
    };

    // Reads the map's bounds from the collider on the grid's own object and builds every cell from the
    // session's world key. Throws Engine::InvalidOperationException without services or a collider, and
    // what the cells throw for broken content.
    void Initialize(const Ostran::Core::SeedKey& key, FirstVariants variants = FirstVariants::Now);
    // Rounds the grid size (halves to even) and instantiates one cell per position, column by column.
    void CreateGrid(int seedOffset, FirstVariants variants = FirstVariants::Now);
    // Shows the variant of every cell that shows none yet, column by column; a cell that fails is logged
    // and the others go on. Nothing when every cell shows one.
    void ShowAwaitingCells();

    // Each component rounded to a whole number, halves to even.
    [[nodiscard]] static Engine::Vector2Int RoundToVector2Int(float x, float y);
    // Grid units: the x and z offsets from the origin.
    [[nodiscard]] Engine::Vector2 WorldToGrid(Engine::Vector3 position) const;
    [[nodiscard]] Engine::Vector2Int WorldToCell(Engine::Vector3 position) const;
    [[nodiscard]] Engine::Vector3 GridToWorld(Engine::Vector2 gridPosition) const;
    [[nodiscard]] const std::vector<SpatialGrid<GridCell>::Hit>& QueryCellsAround(Engine::Vector3 position,
                                                                                  float radius);
    // x and z into the map shrunk by the margin (the lower bound tested first, so a margin wider than
    // the map gives the lower bound below it and the upper bound elsewhere); y 0 when zeroHeight. The
    // position is updated in place and returned.
    Engine::Vector3 ClampToBounds(Engine::Vector3& position, float margin, bool zeroHeight) const;

    // The edge highlight: off while hovering is disabled or nothing is hit, on over anything but the
    // ground, and over the ground on within the edge band.
    void SetHoverEnabled(bool value);
    void UpdateHoverHighlight(const Engine::GameObject* hitObject, Engine::Vector3 hitPoint);
    void SetHoverHighlighted(bool value);
    [[nodiscard]] bool hoverHighlighted() const { return highlighted; }
    [[nodiscard]] bool hoverEnabled() const { return hovering; }
    void PlayIndicatorAt(Engine::Vector3 position);

    // Selectors for new buildings. Each seeds the engine's generator (from the key's hash, or the world
    // seed for a save) before its picks, so the same key gives the same style and table; the selector
    // itself adds a fresh random term to its seed. A style id the catalog lacks throws
    // Engine::KeyNotFoundException; a table name its style lacks, Engine::InvalidOperationException.
    [[nodiscard]] SelectorChoice CreateSelectorForDefinition(const Engine::Guid& key,
                                                             std::shared_ptr<WeightedRandomTable> table) const;
    [[nodiscard]] SelectorChoice CreateSelectorById(const Engine::Guid& key, const std::string& definitionId,
                                                    const std::string& excludedTable) const;
    // Only over the styles that are not the default one; throws Engine::InvalidOperationException when
    // there is none.
    [[nodiscard]] SelectorChoice CreateRandomSelector(const Engine::Guid& key) const;
    // With the building's saved seed the selector draws exactly what it drew when saved, without the
    // fresh term.
    [[nodiscard]] SelectorChoice CreateSelectorFromSave(const std::string& tableName, const std::string& definitionId,
                                                        std::optional<int> savedSeed = std::nullopt) const;

    // --- Buildings and parts -------------------------------------------------------------------
    // Each fails before it changes anything: an id that is not registered throws
    // Engine::KeyNotFoundException, an id that is already registered Engine::ArgumentException. A
    // building or part whose set-up or placement throws is destroyed again and the error passes on.

    // Marks the game unsaved, clamps the record's position into the map (margin 1, height 0), makes and
    // places the building, flashes it unless loading, registers and links it, raises countChanged and
    // spawns the listed parts (not as loading).
    Building* SpawnBuilding(const std::shared_ptr<BuildingRecord>& record,
                            std::span<const std::shared_ptr<PlacedItemRecord>> parts, bool loading);
    // Clamps x and z (margin 1) and makes the part under its building, or the top-level part parent for
    // an empty parent id. A parent that is not registered throws Engine::InvalidOperationException
    // naming the part's item.
    BuildingPart* SpawnPart(std::shared_ptr<PlacedItemRecord> record, bool loading) override;
    // Unregisters and unlinks the building, tells it, removes the listed parts (every one must be
    // registered), disposes of it and raises countChanged. Unlisted parts stay registered.
    void RemoveBuilding(const BuildingRecord& record, std::span<const std::shared_ptr<PlacedItemRecord>> parts,
                        bool instant);
    void RemovePart(const PlacedItemRecord& record, bool instant);
    // Clamps x and z into the map (margin 0, height 0; the caller's position is updated) and moves the
    // building's placement probe there at the building's height, updating its record.
    void MoveBuilding(const Engine::Guid& id, Engine::Vector3& position, bool instant);
    // Turns the building's bounds probe to the angle about the vertical axis (degrees).
    void RotateBuilding(const Engine::Guid& id, float angle);
    // Hands the value to the building's height controller (an error line without one), then re-poses
    // its links.
    void SetBuildingHeight(const Engine::Guid& id, float value, bool instant);
    [[nodiscard]] BuildingPart& GetPart(const Engine::Guid& id) const;
    // Null when none is registered under the id.
    [[nodiscard]] Building* FindBuilding(const Engine::Guid& id) const;
    // The records of the registered parts on the building, in registry order.
    [[nodiscard]] std::vector<std::shared_ptr<PlacedItemRecord>> GetPartRecordsOfBuilding(const Engine::Guid& id) const;
    [[nodiscard]] const Engine::OrderedMap<Engine::Guid, Engine::Ref<Building>>& buildings() const {
        return buildingMap;
    }
    [[nodiscard]] const Engine::OrderedMap<Engine::Guid, Engine::Ref<BuildingPart>>& parts() const { return partMap; }

    // --- Brushes ---------------------------------------------------------------------------------
    // Paints (or erases) the markers of the cells within twice the radius; true when any changed.
    bool AffectCellsAround(Engine::Vector3 point, float radius);
    bool AffectCellsAroundAlt(Engine::Vector3 point, float radius);
    bool AffectCellsAroundPoints(std::span<const Engine::Vector3> points, float radius);
    bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3> points, float radius);
    // Switches the building's detail pieces near each point on (or off); value 0 is instant, any other
    // scales the pieces' durations. An error line when the building has no radius effects; the Alt form
    // does nothing for the empty id.
    void ApplyEffectAtPositions(const Engine::Guid& id, std::span<const Engine::Vector3> points, float radius,
                                float value);
    void ApplyEffectAtPositionsAlt(const Engine::Guid& id, std::span<const Engine::Vector3> points, float radius,
                                   float value);
    // Shows a pooled marker on every item the brush would touch (cell markers, and the detail pieces of
    // the first OverlapCapacity colliders' buildings), filtered by taken or switched-on state, fading
    // with the distance from the point; markers whose item left the brush go back to the pool.
    // Allocates nothing once warm. Does nothing without a marker pool.
    void UpdateMarkers(Engine::Vector3 point, float radius, bool onlyOn, bool onlyOff, bool tint, Engine::Color colour);
    void ClearMarkers();
    [[nodiscard]] const std::vector<Camera::NoiseWobbleMarker*>& activeMarkers() const { return shownMarkers; }

    // --- What the buildings ask of their world ------------------------------------------------------
    PrefabCatalog& catalog() override;
    void RefreshLinksOf(Building& building, bool instant) override;
    void UpdateLinksOf(Building& building, bool instant) override;
    void OfferItem(const std::string& itemId, Engine::Component& slot) override;
    void OfferVariant(const std::string& variantId, Engine::Component& slot) override;
    void PlayGroundIndicator(Engine::Vector3 position) override { PlayIndicatorAt(position); }

    // --- The save game -----------------------------------------------------------------------------
    [[nodiscard]] std::string Key() const override { return SaveKey; }
    // Every cell's painting (column by column), every building and every part, as plain values that
    // share nothing with the live city, so they can be written while the player edits on.
    [[nodiscard]] Engine::Value CaptureState() override;
    // The same as shared blocks of the save state the grid keeps between captures; built on any thread.
    [[nodiscard]] std::unique_ptr<Ostran::Core::IStateSnapshot> CaptureSnapshot() override;
    // Into a freshly initialised grid: cells, then buildings (as loading), then the cells' variants, then
    // parts. A record that cannot be restored, and a missing or mistyped section, is logged and skipped;
    // nothing is thrown. Every cell shows a variant afterwards.
    void RestoreState(const Engine::Value& state, std::int32_t version) override;

    // While a restore places its buildings, the cells they influence refresh once at the end instead of
    // once per building: a refresh reads only the cell's influences, its data and the colliders, which
    // are all in place by then, so the city comes out as refreshing each time would leave it.
    [[nodiscard]] bool deferringCellRefresh() const { return deferring; }
    void DeferRefresh(GridCell& cell);
    // The cell at these grid coordinates may have changed its painting: the next capture reads it again.
    // Called by the cells; coordinates outside the grid are ignored.
    void MarkCellChanged(Engine::Vector2Int coords);

    // Cell sets, kept by the cells.
    void SetSaturated(GridCell& cell, bool value);
    void SetFilled(GridCell& cell, bool value);
    [[nodiscard]] int SaturatedCellCount() const { return static_cast<int>(saturatedCells.size()); }
    [[nodiscard]] int FilledCellCount() const { return static_cast<int>(filledCells.size()); }
    [[nodiscard]] bool IsSaturated(const GridCell& cell) const { return saturatedCells.contains(&cell); }
    [[nodiscard]] bool IsFilled(const GridCell& cell) const { return filledCells.contains(&cell); }

    // The spare cell variants the cells swap through (see CellVariantPool); SetCapacity(0) on it makes
    // every swap instantiate and destroy as without it.
    [[nodiscard]] CellVariantPool& variantPool();
    // Holds the cell markers' tests while a placement tells the ground twice (see MarkerTestBatch);
    // SetEnabled(false) on it tests them at each visit as without it.
    [[nodiscard]] MarkerTestBatch& markerTests() { return *markerBatch; }

    [[nodiscard]] SpatialGrid<GridCell>& cellGrid() { return *cells; }
    [[nodiscard]] bool initialized() const { return cells != nullptr; }
    [[nodiscard]] const PrefabCatalog& catalog() const;
    [[nodiscard]] const WorldReferences& references() const;
    [[nodiscard]] const Ostran::Core::SeedKey& worldKey() const { return key; }
    [[nodiscard]] const Engine::Bounds& mapBounds() const { return bounds; }
    void SetMapBounds(Engine::Bounds value) { bounds = value; }
    [[nodiscard]] Engine::Behaviour* cameraRig() const;

private:
    void RequireServices() const;
    [[nodiscard]] Building& RequireBuilding(const Engine::Guid& id) const;
    void CheckNewParts(std::span<const std::shared_ptr<PlacedItemRecord>> records) const;
    void TellPlaced(Building& building, bool loading);
    void RestoreCells(const Engine::ValueDictionary& entries, std::int32_t version);
    void RestoreBuildings(const Engine::ValueDictionary& entries, std::int32_t version);
    void RestoreParts(const Engine::ValueDictionary& entries, std::int32_t version);
    // Ends the deferring and refreshes the waiting cells in the order they began to wait; a cell that
    // fails is logged and the others go on.
    void RefreshDeferredCells();
    [[nodiscard]] CitySaveState& SaveState();
    // Every place of the grid to be read again (a new grid).
    void ResetSavedCells();
    // Reads the cells marked since the last capture into the save state.
    void RefreshSavedCells();

    WorldReferences* refs = nullptr; // the scene's, bound by the installer; outlives the grid
    PrefabCatalog* content = nullptr;
    IWorldSession* session = nullptr;
    Engine::DiContainer* container = nullptr;
    ICityLinks* links = nullptr;
    std::unique_ptr<ICityLinks> ownedLinks;
    Camera::NoiseWobbleMarkerPool* markerPool = nullptr;
    std::array<Engine::Ref<Engine::Collider>, OverlapCapacity> overlapBuffer;
    std::vector<Engine::Transform*> itemsNear;
    std::vector<Camera::NoiseWobbleMarker*> shownMarkers;
    Ostran::Core::SeedKey key;
    Engine::OrderedMap<Engine::Guid, Engine::Ref<Building>> buildingMap;
    Engine::OrderedMap<Engine::Guid, Engine::Ref<BuildingPart>> partMap;
    std::unique_ptr<SpatialGrid<GridCell>> cells;
    std::unordered_set<const GridCell*> saturatedCells; // only counted and tested, never walked
    std::unordered_set<const GridCell*> filledCells;
    Engine::Bounds bounds;
    bool hovering = false;
    bool highlighted = false;
    bool deferring = false;
    bool cellsAwaiting = false; // some cell may show no variant yet
    std::vector<Engine::Ref<GridCell>> deferredCells;
    std::unique_ptr<CellVariantPool> spareVariants;
    std::unique_ptr<MarkerTestBatch> markerBatch;
    std::unique_ptr<CitySaveState> saveState; // made at the first use
};

} // namespace Ostrane::Kavi7::City
