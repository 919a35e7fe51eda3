#include "Ostrane.Kavi7/city/CellMarker.h"

#include <span>
#include <string>

#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "engine/core/Exceptions.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::City {

std::array<Engine::Ref<Engine::Collider>, CellMarker::HitCapacity> CellMarker::hits;
int CellMarker::lastHitCount = 0;

namespace {

[[noreturn]] void ThrowUnknown(const char* what, int value) {
    throw Engine::ArgumentOutOfRangeException(std::string("A cell marker's ") + what + " " + std::to_string(value) +
                                              " is unknown; use one of the listed values");
}

} // namespace

void CellMarker::Init(CellOccupancy& owner) {
    occupancy = Engine::Ref<CellOccupancy>(&owner);
    const bool stored = IsStored();
    if (!stored && DefersTest()) {
        CheckTestMode();
        isTaken = false;
        testPending = true;
        UpdateVisual(true);
        return;
    }
    const bool passes = Test(transform().position(), config.radius);
    isTaken = stored;
    isValid = passes;
    testPending = false;
    UpdateVisual(true);
}

bool CellMarker::DefersTest() const {
    const CellOccupancy* owner = occupancy.get();
    return owner != nullptr && owner->DefersUntakenTests();
}

void CellMarker::RunPendingTest() const {
    isValid = Test(transform().position(), config.radius);
    testPending = false;
}

void CellMarker::SetSettings(Settings value) {
    if (testPending) {
        RunPendingTest();
    }
    config = value;
}

void CellMarker::Adopt(CellOccupancy& owner) {
    occupancy = Engine::Ref<CellOccupancy>(&owner);
    const bool stored = IsStored();
    CheckTestMode();
    isTaken = stored;
}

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
        auto* owner = occupancy.get();
        return owner != nullptr && owner->HasStoredNear(transform().localPosition(), alwaysValid());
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
    isValid = Test(transform().position(), config.radius);
    testPending = false;
    if (apply) {
        UpdateVisual(instant);
    }
    return isValid;
}

void CellMarker::Retest(bool instant) {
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
    if (isTaken && valid()) {
        Show(instant);
    } else {
        Hide(instant);
    }
}

void CellMarker::KillTween() {
    if (tween.IsActive()) {
        tween.Kill(true);
    }
    tween = {};
}

void CellMarker::ResetForReuse() {
    if (tween.IsActive()) {
        tween.Kill(false);
    }
    tween = {};
    occupancy.Reset();
    isValid = false;
    testPending = false;
    isTaken = false;
    ticket = 0;
}

void CellMarker::Show(bool instant) {
    KillTween();
    gameObject().SetActive(true);
    if (instant) {
        transform().SetLocalScale(Engine::Vector3::one);
        return;
    }
    transform().SetLocalScale({1.f, 0.f, 1.f});
    tween = Engine::DOScale(transform(), Engine::Vector3::one, ShowDuration)
                .SetDelay(TweenDelay)
                .SetEase(Engine::Ease::OutCirc);
}

void CellMarker::Hide(bool instant) {
    KillTween();
    if (instant) {
        gameObject().SetActive(false);
        return;
    }
    Engine::Ref<Engine::GameObject> object(&gameObject());
    tween = Engine::DOScale(transform(), {1.f, 0.f, 1.f}, HideDuration).SetDelay(TweenDelay).OnComplete([object] {
        if (auto* shown = object.get()) {
            shown->SetActive(false);
        }
    });
}

} // namespace Ostrane::Kavi7::City
