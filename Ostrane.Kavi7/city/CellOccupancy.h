#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Transform;
}

namespace Ostrane::Kavi7::City {

class CellVariant;
class GridCell;
class MarkerTestBatch;
class WorldGrid;

// The painting of one cell: adopts the markers of the cell's current variant, paints and erases them
// around brush points, keeps the painted ones as positions in the cell's data and lists markers near a
// point for the brush's hover display. Main thread only.
class CellOccupancy : public Engine::Behaviour {
public:
    static constexpr float DefaultThreshold = 0.5f;
    static constexpr float FineThreshold = 0.01f;
    static constexpr float BrushReach = 1.5f; // markers within this many brush radii are painted
    static constexpr size_t ResultsCapacity = 16;

    void Init(GridCell& owner, WorldGrid& grid);
    // Adopts the variant's markers (each cleared, then initialised from the stored positions). None keeps
    // the old target untouched.
    void SetTarget(CellVariant* variant);
    // Tests every marker again (an untaken one may leave its test pending, see CellMarker) and shows or
    // hides it at once. While the world's MarkerTestBatch holds, this and Reinitialise leave the tests
    // (with the showing and hiding) to the batch's end.
    void Refresh();
    // Initialises every marker again from the stored positions (after the cell's data was replaced).
    void Reinitialise();
    // Paints the valid free markers within BrushReach x radius of the point; true when any changed.
    bool ApplyAt(Engine::Vector3 point, float radius);
    // Erases the taken markers within BrushReach x radius of the point, dropping their stored position
    // and every stored position nearer to it than the threshold; true when any changed.
    bool ClearAt(Engine::Vector3 point, float radius);
    // Whether a stored position lies nearer than the threshold (the own one, or FineThreshold) to the
    // local position. A match that is not already stored exactly is stored too, so erasing finds it.
    bool HasStoredNear(Engine::Vector3 localPosition, bool useOwnThreshold);
    // The drawings of the markers within radius of the point (made hidden for those not drawn yet),
    // filtered by taken state. One list shared by every occupancy: valid until the next call on any of them.
    const std::vector<Engine::Transform*>& CollectMarkers(Engine::Vector3 point, float radius, bool onlyTaken,
                                                          bool onlyFree);
    // Stored positions over markers of the target, at most 1; 0 without a target (and when the target
    // has no markers and nothing is stored).
    [[nodiscard]] float FillRatio() const;
    // Whether the cell counts as filled: FillRatio at least FilledRatio, and defined.
    [[nodiscard]] bool IsFilled() const;

    [[nodiscard]] CellVariant* target() const { return targetVariant.get(); }
    [[nodiscard]] GridCell* cell() const { return owner.get(); }
    // Whether the world's MarkerTestBatch defers the tests of untaken markers (see CellMarker).
    [[nodiscard]] bool DefersUntakenTests() const;
    [[nodiscard]] float threshold() const { return ownThreshold; }
    void SetThreshold(float value) { ownThreshold = value; }

    static constexpr float FilledRatio = 0.7f;

private:
    // The world's batch while it holds marker tests, else null.
    [[nodiscard]] MarkerTestBatch* HoldingBatch() const;
    void StoreLocal(Engine::Vector3 localPosition);
    void EraseStoredNear(Engine::Vector3 localPosition);

    float ownThreshold = DefaultThreshold;
    Engine::Ref<WorldGrid> world;
    Engine::Ref<GridCell> owner;
    Engine::Ref<CellVariant> targetVariant;

    static std::vector<Engine::Transform*> results;
};

} // namespace Ostrane::Kavi7::City
