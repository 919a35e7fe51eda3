#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ostrane.Kavi7/city/CellData.h"
#include "Ostrane.Kavi7/city/CellInfluences.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
class Prefab;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class CellOccupancy;
class CellVariant;
class PrefabCatalog;
class SeededSelector;
class WorldGrid;
struct BuildingRecord;

// One cell of the world grid: the ground around the buildings. It shows one variant prefab of a cell
// style's table, chosen by the influences nearby buildings put on it: the style whose influences sum
// highest wins, and that sum (the cell's level) picks the variant from the style's seeded table.
// Main thread only.
class GridCell : public Engine::Behaviour {
public:
    static constexpr int DefaultSource = -1;
    static constexpr float DefaultWeight = 0.05f;
    static constexpr float SaturatedLevel = 1.f;
    static constexpr float GrowDuration = 0.25f;
    static constexpr int MapCapacity = 16;

    // Seeds the cell from the world's seed and its position text, builds one selector per style, places
    // the cell under the parent, adds its occupancy and shows its first variant at once (unless showNow is
    // false: then it shows none until its first Refresh). Throws what Refresh throws.
    void Init(Engine::Vector2Int coordinates, Engine::Vector3 worldPosition, int seedOffset, Engine::Transform* parent,
              WorldGrid& grid, bool showNow = true);
    // Replaces the painting (from a save) and initialises the markers from it again.
    void SetData(CellData value);
    // One selector per style, in the catalog's order, all seeded with the cell's seed. The default
    // style's is made at once, and so is one whose table cannot make a selector (the error comes from
    // here); the others are made when first asked for, their draws then kept from the generator. The
    // generator is left as making every one of them here would leave it.
    void BuildSelectors(const PrefabCatalog& catalog);
    // Picks the winning style and the variant for its level, swapping the variant when it changed.
    // Throws Engine::KeyNotFoundException for a winning style without a selector (nothing changes),
    // Engine::InvalidOperationException without any influence, and App::ObjectException when the variant
    // cannot be made (the old one stays). Ignored once disposed.
    void Refresh(bool instant);
    // The building's push towards its style: stored for a weight above 0, removed otherwise; then
    // refreshes, or, while the world defers cell refreshes (a restore placing its buildings), waits in
    // the world's list for RefreshDeferred.
    void SetInfluence(const BuildingRecord& source, float weight, bool instant);
    // The refresh the influences set since the world began deferring wait for (instant only when every
    // one of them was); nothing when none waits.
    void RefreshDeferred();
    // Puts the cell into or out of the world's saturated and filled sets.
    void UpdateCellSets(float level);
    void ReapplyCellSets() { UpdateCellSets(level); }
    void MarkDisposed() { disposed = true; }
    void OnDestroy() override { disposed = true; }
    ~GridCell() override;

    // The hash key of a building's influence.
    [[nodiscard]] static int SourceKey(const BuildingRecord& source);
    // The text the cell's seed is hashed from: "(x.xx, y.yy, z.zz)".
    [[nodiscard]] static std::string PositionText(Engine::Vector3 position);
    // Engine::Hash::Seed of PositionText, without making the text.
    [[nodiscard]] static int PositionHash(Engine::Vector3 position);

    [[nodiscard]] CellVariant* variant() const { return currentVariant.get(); }
    [[nodiscard]] const std::string& variantId() const { return currentVariantId; }
    [[nodiscard]] Engine::GameObject* variantInstance() const { return instance.get(); }
    [[nodiscard]] CellOccupancy* occupancy() const { return cellOccupancy.get(); }
    [[nodiscard]] WorldGrid* world() const { return owner.get(); }
    [[nodiscard]] float value() const { return level; }
    [[nodiscard]] int seed() const { return cellSeed; }
    [[nodiscard]] Engine::Vector3 position() const { return cellPosition; }
    // The painting to change in place. Taking it counts as a change for the save (the next capture reads
    // the cell again), so keep the reference only while changing it, never across a save.
    [[nodiscard]] CellData& data() {
        NoteDataChanged();
        return cellData;
    }
    [[nodiscard]] const CellData& data() const { return cellData; }
    [[nodiscard]] const CellInfluences& influences() const { return influenceMap; }
    // Every selector made (see BuildSelectors).
    [[nodiscard]] const Engine::OrderedMap<std::string, std::shared_ptr<SeededSelector>>& selectors() const;
    [[nodiscard]] bool isDisposed() const { return disposed; }

private:
    // Tells the world its save must read this cell again.
    void NoteDataChanged() const;
    [[nodiscard]] std::pair<const std::string*, float> Winner();
    // The selector of the style, made now if it was not yet; null for a style the cell has none for.
    [[nodiscard]] const SeededSelector* SelectorOf(const std::string& key) const;
    void MakeSelector(const std::string& key, std::shared_ptr<SeededSelector>& entry) const;
    // The style id to store for a building's influence: one the cell or the catalog holds already when
    // there is one.
    [[nodiscard]] std::shared_ptr<const std::string> StyleKey(const std::string& id) const;
    void SwapVariant(const std::string& id, const SeededSelector& selector, bool instant);
    void SetUpSlots(CellVariant& adopted);
    void Grow(Engine::GameObject& adopted);

    CellInfluences influenceMap;
    // Null entries are selectors not made yet.
    mutable Engine::OrderedMap<std::string, std::shared_ptr<SeededSelector>> selectorMap;
    const PrefabCatalog* catalog = nullptr;        // the world's, which outlives its cells
    const PrefabCatalog* selectorSource = nullptr; // the one BuildSelectors read, for the selectors made later
    int cellSeed = 0;
    Engine::Ref<Engine::GameObject> instance;
    Engine::Vector3 cellPosition;
    Engine::Vector2Int place; // in the world's grid, as Init was given
    CellData cellData;
    Engine::Ref<CellVariant> currentVariant;
    std::string currentVariantId;
    std::shared_ptr<Engine::Prefab> currentPrefab; // the shown variant's, to hand it back to the spares
    Engine::Ref<CellOccupancy> cellOccupancy;
    Engine::Ref<WorldGrid> owner;
    float level = 0.f;
    bool disposed = false;
    bool refreshDeferred = false;
    bool deferredInstant = true;
    bool inSaturated = false; // whether the cell last put itself into the world's saturated set
    bool inFilled = false;
};

} // namespace Ostrane::Kavi7::City
