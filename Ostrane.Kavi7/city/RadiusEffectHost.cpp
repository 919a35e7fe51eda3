/*
 * Shows and hides the pieces of the current model around a world point and keeps the matching list
 * of local positions in the building's record. Setup remembers the building and subscribes
 * SetDetails to the level visual, which thereby supplies the piece list the other methods walk.
 * ApplyAt and ApplyAtAlt change pieces and stored positions together, while MatchStoredPosition
 * reads the positions back for a new model's pieces. The model and building are held by reference
 * and looked up at each use, so a missing one leads to no change or an empty result.
 */
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"

#include <algorithm>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

// Built on first use and then reused, so a result that fits the reserved capacity needs no
// allocation.
std::vector<Engine::Transform*>& SharedResults() {
    static std::vector<Engine::Transform*> results = [] {
        std::vector<Engine::Transform*> list;
        list.reserve(RadiusEffectHost::ResultsCapacity);
        return list;
    }();
    return results;
}

// Exact equality; Vector3's operator== allows the engine's epsilon.
bool SameBits(Engine::Vector3 a, Engine::Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compares world positions and includes the edge: a piece exactly 2 away is within a radius of 2.
// Stored positions are local and must not be passed here.
bool Within(const PartBehaviour& piece, Engine::Vector3 point, float radius) {
    return Engine::Vector3::Distance(piece.transform().position(), point) <= radius;
}

// Calls `visit` on every live piece of the details, in list order.
template <class F>
void ForEachPiece(const PartModelDetails* details, F&& visit) {
    if (details == nullptr) {
        return;
    }
    for (const PieceEntry& entry : details->settings().pieces) {
        // A listed piece may be gone by now, in which case its reference is empty and it is
        // skipped.
        if (PartBehaviour* piece = entry.behaviour.get()) {
            visit(*piece);
        }
    }
}

} // namespace

BuildingLevelVisual* RadiusEffectHost::levelVisual() const {
    return visual.get();
}

// Only stores the reference; the subscription to model changes is made in Setup.
void RadiusEffectHost::SetLevelVisual(BuildingLevelVisual* value) {
    visual = Engine::Ref<BuildingLevelVisual>(value);
}

void RadiusEffectHost::Setup(Building& building) {
    owner = Engine::Ref<Building>(&building);
    if (!visual) {
        visual = Engine::Ref<BuildingLevelVisual>(GetComponent<BuildingLevelVisual>());
    }
    if (BuildingLevelVisual* levelVisual = visual.get()) {
        // Dropping the earlier subscription first keeps a repeated Setup from making SetDetails
        // run twice per model change.
        levelVisual->modelChanged.Remove(modelToken);
        modelToken = levelVisual->modelChanged.Add(this, &RadiusEffectHost::SetDetails);
    }
}

void RadiusEffectHost::OnPlaced(bool instant) {
    static_cast<void>(instant);
}

void RadiusEffectHost::OnRemoved(bool instant) {
    ResetAll(instant);
}

bool RadiusEffectHost::ApplyAt(Engine::Vector3 point, float radius, float value) {
    std::vector<Engine::Vector3>* stored = StoredPositions();
    bool changed = false;
    ForEachPiece(current.get(), [&](PartBehaviour& piece) {
        // Skipping pieces already shown keeps repeated strokes over one spot from storing the same
        // position again.
        if (piece.shown() || !piece.allowed() || !Within(piece, point, radius)) {
            return;
        }
        // A value of 0 gives Show(true, 0), while 0.5 gives Show(false, 0.5).
        piece.Show(value == 0.f, value);
        // Without a building record the piece is still shown, but nothing is remembered. The local
        // position is stored so that it stays valid when the building moves.
        if (stored != nullptr) {
            stored->push_back(piece.transform().localPosition());
        }
        changed = true;
    });
    return changed;
}

bool RadiusEffectHost::ApplyAtAlt(Engine::Vector3 point, float radius, float value) {
    bool changed = false;
    ForEachPiece(current.get(), [&](PartBehaviour& piece) {
        if (!piece.shown() || !piece.allowed() || !Within(piece, point, radius)) {
            return;
        }
        piece.Hide(value == 0.f, value);
        ForgetNear(piece.transform().localPosition());
        changed = true;
    });
    return changed;
}

const std::vector<Engine::Transform*>& RadiusEffectHost::CollectItems(Engine::Vector3 point, float radius, bool onlyOn,
                                                                      bool onlyOff) {
    std::vector<Engine::Transform*>& results = SharedResults();
    results.clear();
    ForEachPiece(current.get(), [&](PartBehaviour& piece) {
        // With both flags set no piece can pass, and with neither set shown and hidden pieces both
        // do.
        if ((onlyOn && !piece.shown()) || !piece.allowed() || (onlyOff && piece.shown())) {
            return;
        }
        if (Within(piece, point, radius)) {
            results.push_back(&piece.transform());
        }
    });
    return results;
}

bool RadiusEffectHost::MatchStoredPosition(Engine::Vector3 localPosition) {
    std::vector<Engine::Vector3>* stored = StoredPositions();
    if (stored == nullptr) {
        return false;
    }
    // The tolerance lets a piece of another model match although it stands slightly elsewhere.
    // With the threshold at 0.5 and (1, 0, 0) stored, a piece at (1.25, 0, 0) matches and its own
    // position is added; the next time it is found exactly and not added again.
    const auto match = std::find_if(stored->begin(), stored->end(), [&](Engine::Vector3 position) {
        return Engine::Vector3::Distance(position, localPosition) < matchThreshold;
    });
    if (match == stored->end()) {
        return false;
    }
    // Every model swap and every reload asks again; storing an exact copy each time would grow the
    // saved list without end.
    if (std::find_if(stored->begin(), stored->end(), [&](Engine::Vector3 p) { return SameBits(p, localPosition); }) ==
        stored->end()) {
        stored->push_back(localPosition);
    }
    return true;
}

void RadiusEffectHost::SetDetails(PartModelDetails& details, bool instant) {
    // Must run before the assignment below, since the old pieces are reached through the current
    // details.
    ForEachPiece(current.get(), [](PartBehaviour& piece) { piece.Hide(true, 1.f); });
    // Set before the pieces initialise, so that a piece calling back into the host meets the new
    // model.
    current = Engine::Ref<PartModelDetails>(&details);
    Building* building = owner.get();
    // Without a building the model is still adopted, but its pieces stay uninitialised.
    if (building == nullptr) {
        return;
    }
    ForEachPiece(&details, [&](PartBehaviour& piece) { piece.Init(*building, *this, instant); });
}

// Leaves the stored positions alone, unlike ApplyAtAlt, so hiding a model here does not forget
// what was switched on.
void RadiusEffectHost::ResetAll(bool instant) {
    ForEachPiece(current.get(), [instant](PartBehaviour& piece) { piece.Hide(instant, 1.f); });
}

Building* RadiusEffectHost::building() const {
    return owner.get();
}

PartModelDetails* RadiusEffectHost::details() const {
    return current.get();
}

Engine::Guid RadiusEffectHost::GetOwnerId() const {
    const Building* building = owner.get();
    return building != nullptr && building->record() ? building->record()->id : Engine::Guid::Empty;
}

const std::vector<Engine::Vector3>& RadiusEffectHost::GetStoredPositions() const {
    // A static empty list gives the returned reference something lasting to point to when there is
    // no record.
    static const std::vector<Engine::Vector3> none;
    const std::vector<Engine::Vector3>* stored = StoredPositions();
    return stored != nullptr ? *stored : none;
}

// Points straight into the record, so edits through it change the building's own data. Null until
// there is both a building and a record.
std::vector<Engine::Vector3>* RadiusEffectHost::StoredPositions() const {
    const Building* building = owner.get();
    return building != nullptr && building->record() ? &building->record()->effectPositions : nullptr;
}

// The first exactly equal entry, then every entry nearer than the threshold (stored matches included).
void RadiusEffectHost::ForgetNear(Engine::Vector3 localPosition) {
    std::vector<Engine::Vector3>* stored = StoredPositions();
    if (stored == nullptr) {
        return;
    }
    const auto exact = std::find_if(stored->begin(), stored->end(),
                                    [&](Engine::Vector3 position) { return SameBits(position, localPosition); });
    // Removed separately because the strict comparison below would miss even an identical position
    // if the threshold were 0.
    if (exact != stored->end()) {
        stored->erase(exact);
    }
    // With a threshold of 0.5, an entry 0.25 away goes and one exactly 0.5 away stays.
    std::erase_if(*stored, [&](Engine::Vector3 position) {
        return Engine::Vector3::Distance(position, localPosition) < matchThreshold;
    });
}

} // namespace Ostrane::Kavi7::City
