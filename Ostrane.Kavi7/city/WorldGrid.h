#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "Ostran.Core/records/SeedKey.h"
#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/city/SpatialGrid.h"
#include "Ostrane.Kavi7/city/WorldReferences.h"
#include "engine/core/Event.h"
#include "engine/core/Guid.h"
#include "engine/di/Inject.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class DiContainer;
class GameObject;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class GridCell;
class IWorldSession;
class PrefabCatalog;
class SeededSelector;
class WeightedRandomTable;

// A new building's variant selector and the cell style it belongs to.
struct SelectorChoice {
    std::shared_ptr<SeededSelector> selector;
    std::string definitionId;
};

// The city's state in the play scene: the grid of ground cells with their two notable sets, the
// buildings and parts by id, and the city's entry in the save game. Initialize builds it once per
// play session; everything else answers the session flow, the editing tools and commands.
// Main thread only.
class WorldGrid : public Engine::Behaviour, public Engine::IInjectable {
public:
    static constexpr int SetCapacity = 256;

    // Resolves WorldReferences, PrefabCatalog, IWorldSession and the container.
    void Inject(Engine::DiContainer& container) override;
    // The same for code that builds the grid by hand (the services outlive the grid).
    void SetServices(WorldReferences& references, PrefabCatalog& catalog, IWorldSession& session,
                     Engine::DiContainer& container);

    // Reads the map's bounds from the collider on the grid's own object and builds every cell from the
    // session's world key. Throws Engine::InvalidOperationException without services or a collider, and
    // what the cells throw for broken content.
    void Initialize(const Ostran::Core::SeedKey& key);
    // Rounds the grid size (halves to even) and instantiates one cell per position, column by column.
    void CreateGrid(int seedOffset);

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
    [[nodiscard]] SelectorChoice CreateSelectorFromSave(const std::string& tableName,
                                                        const std::string& definitionId) const;

    // Cell sets, kept by the cells.
    void SetSaturated(GridCell& cell, bool value);
    void SetFilled(GridCell& cell, bool value);
    [[nodiscard]] int SaturatedCellCount() const { return static_cast<int>(saturatedCells.size()); }
    [[nodiscard]] int FilledCellCount() const { return static_cast<int>(filledCells.size()); }
    [[nodiscard]] bool IsSaturated(const GridCell& cell) const { return saturatedCells.contains(&cell); }
    [[nodiscard]] bool IsFilled(const GridCell& cell) const { return filledCells.contains(&cell); }

    [[nodiscard]] SpatialGrid<GridCell>& cellGrid() { return *cells; }
    [[nodiscard]] bool initialized() const { return cells != nullptr; }
    [[nodiscard]] PrefabCatalog& catalog() const;
    [[nodiscard]] const WorldReferences& references() const;
    [[nodiscard]] const Ostran::Core::SeedKey& worldKey() const { return key; }
    [[nodiscard]] const Engine::Bounds& mapBounds() const { return bounds; }
    void SetMapBounds(Engine::Bounds value) { bounds = value; }
    [[nodiscard]] Engine::Behaviour* cameraRig() const;

private:
    void RequireServices() const;

    WorldReferences* refs = nullptr; // the scene's, bound by the installer; outlives the grid
    PrefabCatalog* content = nullptr;
    IWorldSession* session = nullptr;
    Engine::DiContainer* container = nullptr;
    Ostran::Core::SeedKey key;
    std::unique_ptr<SpatialGrid<GridCell>> cells;
    std::unordered_set<const GridCell*> saturatedCells; // only counted and tested, never walked
    std::unordered_set<const GridCell*> filledCells;
    Engine::Bounds bounds;
    bool hovering = false;
    bool highlighted = false;
};

} // namespace Ostrane::Kavi7::City
