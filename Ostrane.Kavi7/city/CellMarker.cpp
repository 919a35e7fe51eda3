/*
 * Decides when each marker is drawn, from two flags: taken, and valid, the answer of a sphere
 * search for buildings. Init, Retest and Recheck run or postpone that search, then UpdateVisual
 * turns the flags into Show or Hide, which scale and switch the drawing object. A postponed search
 * runs inside valid(), so reading that flag can cost a physics query. The searches share one
 * static hit buffer, so one must be finished with before the next starts.
 */
#include "Ostrane.Kavi7/city/CellMarker.h"

#include <span>
#include <string>

#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "engine/core/Exceptions.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::City {

// Only the slots below the latest search's count belong to that search, so the loops stop at the
// count and not at the array's end.
std::array<Engine::Ref<Engine::Collider>, CellMarker::HitCapacity> CellMarker::hits;
int CellMarker::lastHitCount = 0;

namespace {

[[noreturn]] void ThrowUnknown(const char* what, int value) {
    throw Engine::ArgumentOutOfRangeException(std::string("A cell marker's ") + what + " " + std::to_string(value) +
                                              " is unknown; use one of the listed values");
}

} // namespace

CellMarker::CellMarker(CellVariant& variant, Engine::Vector3 localPosition, Settings settings)
    : owner(&variant), local(localPosition), config(settings) {}

Engine::Vector3 CellMarker::position() const {
    // The same product a child object at the local position gets as its world position, to the bit.
    return owner->transform().TransformPoint(local);
}

// The marker has no liveness of its own and borrows the variant's. The handle holds a plain
// address, so it must not be taken while markers are still being added and may move.
Engine::Ref<CellMarker> CellMarker::ref() {
    return Engine::Ref<CellMarker>(this, owner->Liveness());
}

// Made hidden, as every marker of a variant once was: the show that follows wakes it.
Engine::Transform& CellMarker::Drawing() {
    if (Engine::GameObject* existing = drawn.get()) {
        return existing->transform();
    }
    Engine::GameObject* made = Engine::GameObject::Create("Marker", &owner->transform());
    made->transform().SetLocalPosition(local);
    made->SetActive(false);
    if (const CellVariant::MarkerLook& look = owner->markerLook(); look.mesh) {
        made->AddComponent<Engine::MeshFilter>()->SetSharedMesh(look.mesh);
        made->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(look.material.get());
    }
    drawn = Engine::Ref<Engine::GameObject>(made);
    return made->transform();
}

bool CellMarker::drawnNow() const {
    const Engine::GameObject* object = drawn.get();
    return object != nullptr && object->activeSelf();
}

Engine::Vector3 CellMarker::drawnScale() const {
    const Engine::GameObject* object = drawn.get();
    return object != nullptr ? object->transform().localScale() : Engine::Vector3::one;
}

void CellMarker::Init(CellOccupancy& cell) {
    // Set before anything else, because IsStored and DefersTest both read it.
    occupancy = Engine::Ref<CellOccupancy>(&cell);
    const bool stored = IsStored();
    if (!stored && DefersTest()) {
        CheckTestMode();
        isTaken = false;
        testPending = true;
        // With isTaken false, UpdateVisual hides without reading valid(), so the test just noted
        // stays pending.
        UpdateVisual(true);
        return;
    }
    // The result waits in a local because Test can throw, and the flags must not be half updated
    // then.
    const bool passes = Test(position(), config.radius);
    isTaken = stored;
    isValid = passes;
    testPending = false;
    UpdateVisual(true);
}

bool CellMarker::DefersTest() const {
    const CellOccupancy* cell = occupancy.get();
    return cell != nullptr && cell->DefersUntakenTests();
}

// The pending flag is cleared only after Test returns, so a throw leaves the test pending.
void CellMarker::RunPendingTest() const {
    isValid = Test(position(), config.radius);
    testPending = false;
}

// An answer already settled is kept, not tested again: the new settings count from the next Init,
// Recheck or Retest.
void CellMarker::SetSettings(Settings value) {
    if (testPending) {
        RunPendingTest();
    }
    config = value;
}

// Leaves isValid, testPending and the drawing as they were. Both checks that can throw come before
// isTaken is written.
void CellMarker::Adopt(CellOccupancy& cell) {
    occupancy = Engine::Ref<CellOccupancy>(&cell);
    const bool stored = IsStored();
    CheckTestMode();
    isTaken = stored;
}

// Lets the paths that skip the search reject an unknown mode at once, instead of when valid() is
// first read.
void CellMarker::CheckTestMode() const {
    switch (config.testMode) {
    case MarkerTestMode::Always:
    case MarkerTestMode::NeedsBuilding:
    case MarkerTestMode::NeedsFree:
        return;
    }
    ThrowUnknown("test mode", static_cast<int>(config.testMode));
}

bool CellMarker::IsStored() const {
    switch (config.takenSource) {
    case MarkerTakenSource::Stored: {
        auto* cell = occupancy.get();
        // Markers in Always mode match within the cell's own threshold (0.5 by default), the
        // others within 0.01: a position stored 0.3 away takes the former only. A match may also
        // add to the stored positions.
        return cell != nullptr && cell->HasStoredNear(local, alwaysValid());
    }
    case MarkerTakenSource::Always:
        return true;
    }
    ThrowUnknown("taken source", static_cast<int>(config.takenSource));
}

// Most colliders near a marker are the ground and the scenery: ruled out by their bounds and by what
// they are, they need no exact shape test, and only buildings get one. That answers as the full search
// over the first HitCapacity colliders found would, as long as every candidate fits in those slots;
// with more, which ones the full search keeps depends on the exact tests, so it runs as it is.
bool CellMarker::FindBuildingAt(Engine::Vector3 position, float searchRadius) const {
    // The count can exceed the ten slots, so it is compared with HitCapacity before it bounds the
    // loop.
    const int candidates =
        Engine::Physics::OverlapSphereCandidatesNonAlloc(position, searchRadius, std::span(hits), config.layerMask);
    if (candidates > HitCapacity) {
        return FindBuildingAmongHits(position, searchRadius);
    }
    lastHitCount = candidates;
    for (int i = 0; i < candidates; ++i) {
        const Engine::Collider* collider = hits[static_cast<size_t>(i)].get();
        if (collider != nullptr && IsStandingBuilding(collider->gameObject()) &&
            Engine::Physics::ColliderTouchesSphere(*collider, position, searchRadius)) {
            return true;
        }
    }
    return false;
}

// Overwrites the candidates in the shared buffer. The hits are already exact, so no shape test
// follows.
bool CellMarker::FindBuildingAmongHits(Engine::Vector3 position, float searchRadius) const {
    lastHitCount = Engine::Physics::OverlapSphereNonAlloc(position, searchRadius, std::span(hits), config.layerMask);
    for (int i = 0; i < lastHitCount; ++i) {
        const Engine::Collider* collider = hits[static_cast<size_t>(i)].get();
        if (collider != nullptr && IsStandingBuilding(collider->gameObject())) {
            return true;
        }
    }
    return false;
}

bool CellMarker::Test(Engine::Vector3 position, float searchRadius) const {
    switch (config.testMode) {
    // The search runs although its answer is dropped, which keeps hitCount() up to date in this
    // mode too.
    case MarkerTestMode::Always:
        (void)FindBuildingAt(position, searchRadius);
        return true;
    case MarkerTestMode::NeedsBuilding:
        return FindBuildingAt(position, searchRadius);
    case MarkerTestMode::NeedsFree:
        return !FindBuildingAt(position, searchRadius);
    }
    ThrowUnknown("test mode", static_cast<int>(config.testMode));
}

bool CellMarker::Recheck(bool apply, bool instant) {
    isValid = Test(position(), config.radius);
    testPending = false;
    // Without apply only the flags change, and the drawing may disagree with them until the next
    // UpdateVisual.
    if (apply) {
        UpdateVisual(instant);
    }
    return isValid;
}

void CellMarker::Retest(bool instant) {
    // A taken marker needs its answer now, since UpdateVisual would read valid() straight away.
    if (isTaken || !DefersTest()) {
        (void)Recheck(true, instant);
        return;
    }
    CheckTestMode();
    testPending = true;
    UpdateVisual(instant);
}

void CellMarker::SetTaken(bool value, bool apply, bool instant) {
    isTaken = value;
    if (apply) {
        UpdateVisual(instant);
    }
}

void CellMarker::UpdateVisual(bool instant) {
    // The order matters: taken is checked first, so an untaken marker never triggers its pending
    // search here.
    if (isTaken && valid()) {
        Show(instant);
    } else {
        Hide(instant);
    }
}

void CellMarker::KillTween() {
    if (tween.IsActive()) {
        // Completing runs a hide's callback, which deactivates the object. Show therefore calls
        // this before SetActive(true); the other way round, the old hide would switch the new show
        // off.
        tween.Kill(true);
    }
    tween = {};
}

void CellMarker::ResetForReuse() {
    // Stopped without completing, so no callback runs, and before the object it scales is
    // destroyed. The local position and settings are kept.
    if (tween.IsActive()) {
        tween.Kill(false);
    }
    tween = {};
    occupancy.Reset();
    isValid = false;
    testPending = false;
    isTaken = false;
    ticket = 0;
    if (Engine::GameObject* object = drawn.get()) {
        Engine::DestroyImmediate(object);
    }
    drawn.Reset();
}

void CellMarker::Show(bool instant) {
    KillTween();
    Engine::Transform& shown = Drawing();
    shown.gameObject().SetActive(true);
    // The scale is set even here, because an earlier animated hide leaves the height at 0.
    if (instant) {
        shown.SetLocalScale(Engine::Vector3::one);
        return;
    }
    // Starts flat even if the marker was already at full height. It stays flat for the 0.25 delay,
    // then grows for 1, reaching full height after 1.25 seconds.
    shown.SetLocalScale({1.f, 0.f, 1.f});
    tween =
        Engine::DOScale(shown, Engine::Vector3::one, ShowDuration).SetDelay(TweenDelay).SetEase(Engine::Ease::OutCirc);
}

// A marker not drawn yet is hidden as it was made, and stays so.
void CellMarker::Hide(bool instant) {
    KillTween();
    Engine::GameObject* hidden = drawn.get();
    if (hidden == nullptr) {
        return;
    }
    // The scale is left alone, as Show sets it again.
    if (instant) {
        hidden->SetActive(false);
        return;
    }
    // The callback holds a handle, not the raw pointer, since the object may be gone when the
    // tween ends. Until then, 0.5 seconds with the delay, drawnNow() stays true.
    Engine::Ref<Engine::GameObject> object(hidden);
    tween =
        Engine::DOScale(hidden->transform(), {1.f, 0.f, 1.f}, HideDuration).SetDelay(TweenDelay).OnComplete([object] {
            if (auto* shown = object.get()) {
                shown->SetActive(false);
            }
        });
}

} // namespace Ostrane::Kavi7::City
