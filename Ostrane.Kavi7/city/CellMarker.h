#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Collider;
class GameObject;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class CellOccupancy;
class CellVariant;

// How a marker's overlap search decides whether it may show.
enum class MarkerTestMode : std::int32_t {
    Always = 0,        // whatever the search finds
    NeedsBuilding = 1, // only beside a standing building
    NeedsFree = 2,     // only where no building stands
};

// Where a marker's taken state comes from when its variant is adopted.
enum class MarkerTakenSource : std::int32_t {
    Stored = 0, // the cell's stored positions hold its local position
    Always = 1, // always taken
};

// One paintable spot of a cell variant. It shows while it is both taken (painted, or by configuration)
// and valid (its overlap search for buildings passes its test mode); showing and hiding are scale tweens.
// Configured by the variant's prefab; main thread only.
//
// A marker is a record its variant owns, not an object of its own: a city has four on every cell and
// nearly all stay hidden. The object that draws it (a child of the variant at its local position, with
// the variant's marker look) is made the first time it shows, or when the brush's hover display needs
// something to follow, and lives with the variant from then on. Until then the marker is hidden at its
// made scale, as an object made hidden would be. A handle (ref()) reads as null once its variant is gone.
//
// In a world whose MarkerTestBatch defers them, an untaken marker leaves its search undone until the
// answer is wanted: when valid() is read (by the brush, say), when it becomes taken and shows, when its
// settings change or when Recheck asks for the answer. Nearly every marker of a city is untaken and
// never read, and near buildings its search costs more than making its objects. The answer given then
// is the one the search gives at that time, which is what the marker would have kept from its test as
// long as nothing it looks for changed in between without it being tested again: every placement,
// move, turn, raise and removal of a building tests the markers around it again (Retest), and parts
// and scenery never count as buildings.
class CellMarker {
public:
    static constexpr int HitCapacity = 10; // colliders beyond it are not seen
    static constexpr float ShowDuration = 1.f;
    static constexpr float HideDuration = 0.25f;
    static constexpr float TweenDelay = 0.25f;

    struct Settings {
        MarkerTestMode testMode = MarkerTestMode::Always;
        MarkerTakenSource takenSource = MarkerTakenSource::Stored;
        float radius = 0.5f;
        int layerMask = Engine::Physics::AllLayers;
    };

    // Made by its variant (CellVariant::AddMarker), which it lives in.
    CellMarker(CellVariant& owner, Engine::Vector3 localPosition, Settings settings);
    CellMarker(CellMarker&&) = default; // while its variant is being made only
    CellMarker& operator=(CellMarker&&) = default;
    CellMarker(const CellMarker&) = delete;
    CellMarker& operator=(const CellMarker&) = delete;
    ~CellMarker() = default;

    // Takes the occupancy, reads the taken state from its source, tests (or, untaken in a deferring
    // world, notes the test as pending) and shows or hides at once. An unknown source or mode throws
    // Engine::ArgumentOutOfRangeException with taken and valid unchanged.
    void Init(CellOccupancy& owner);
    // Init without the search, for a test held by a MarkerTestBatch: takes the occupancy and the taken
    // state only, and throws as Init does for an unknown source or mode.
    void Adopt(CellOccupancy& owner);
    // The overlap search by test mode; an unknown mode throws Engine::ArgumentOutOfRangeException.
    [[nodiscard]] bool Test(Engine::Vector3 position, float searchRadius) const;
    // Whether a standing building (one not being removed) has a collider overlapping the sphere on its
    // own object, among the first HitCapacity colliders found.
    [[nodiscard]] bool FindBuildingAt(Engine::Vector3 position, float searchRadius) const;
    // Tests again at the marker's position; shows or hides when apply is set.
    bool Recheck(bool apply, bool instant);
    // Recheck(true, instant) for a marker whose answer nobody waits for: untaken in a deferring world it
    // hides and notes the test as pending instead. Throws as Recheck does for an unknown mode.
    void Retest(bool instant);
    void SetTaken(bool value, bool apply, bool instant);
    // The taken state the source gives now.
    [[nodiscard]] bool IsStored() const;
    void UpdateVisual(bool instant);
    // Either first completes a running show or hide tween (so a pending hide deactivates the object).
    void Show(bool instant);
    void Hide(bool instant);
    // Back to how its prefab made it, for a variant kept for reuse: no cell, neither taken nor valid, its
    // show or hide tween stopped where it is (not completed) and its drawing object gone.
    void ResetForReuse();

    // Where it stands on its variant, and in the world.
    [[nodiscard]] Engine::Vector3 localPosition() const { return local; }
    [[nodiscard]] Engine::Vector3 position() const;
    // The object that draws the marker; null until it first shows or is followed.
    [[nodiscard]] Engine::GameObject* drawing() const { return drawn.get(); }
    // The drawing object, made hidden first when there is none yet.
    Engine::Transform& Drawing();
    // Whether the marker is drawn now: shown, or shrinking away.
    [[nodiscard]] bool drawnNow() const;
    // The scale it is drawn at (its made scale until it has a drawing object).
    [[nodiscard]] Engine::Vector3 drawnScale() const;
    [[nodiscard]] CellVariant& variant() const { return *owner; }
    // A handle that reads as null once the variant is gone.
    [[nodiscard]] Engine::Ref<CellMarker> ref();

    [[nodiscard]] bool alwaysValid() const { return config.testMode == MarkerTestMode::Always; }
    [[nodiscard]] bool taken() const { return isTaken; }
    void SetTakenFlag(bool value) { isTaken = value; }
    // Runs a pending test first (see the class comment).
    [[nodiscard]] bool valid() const {
        if (testPending) {
            RunPendingTest();
        }
        return isValid;
    }
    void SetValidFlag(bool value) {
        isValid = value;
        testPending = false;
    }
    // Whether the marker's test waits for its answer to be wanted.
    [[nodiscard]] bool testIsPending() const { return testPending; }
    [[nodiscard]] const Settings& settings() const { return config; }
    // A pending test runs first, with the settings it was asked under.
    void SetSettings(Settings value);
    [[nodiscard]] float radius() const { return config.radius; }
    // The held test a MarkerTestBatch will run; 0 when none is held.
    [[nodiscard]] std::uint64_t heldTicket() const { return ticket; }
    void SetHeldTicket(std::uint64_t value) { ticket = value; }
    // How many colliders the last search of any marker weighed: those near it by their bounds, or,
    // where those were more than HitCapacity, those the full search found (at most HitCapacity).
    [[nodiscard]] static int hitCount() { return lastHitCount; }

private:
    // The full search: every collider found is tested exactly, and the first HitCapacity are looked at.
    [[nodiscard]] bool FindBuildingAmongHits(Engine::Vector3 position, float searchRadius) const;
    void KillTween();
    void CheckTestMode() const;
    // Whether the marker's world defers the tests of untaken markers.
    [[nodiscard]] bool DefersTest() const;
    void RunPendingTest() const;

    CellVariant* owner; // the variant that holds this record
    Engine::Vector3 local;
    Settings config;
    Engine::Tween tween;
    Engine::Ref<CellOccupancy> occupancy;
    Engine::Ref<Engine::GameObject> drawn;
    mutable bool isValid = false;
    mutable bool testPending = false; // isValid waits for the search (see the class comment)
    bool isTaken = false;
    std::uint64_t ticket = 0;

    static std::array<Engine::Ref<Engine::Collider>, HitCapacity> hits; // shared by every search
    static int lastHitCount;
};

} // namespace Ostrane::Kavi7::City
