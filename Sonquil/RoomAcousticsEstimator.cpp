/*
 * Turns ray hits around its own transform into four smoothed room estimates, and those into reverb
 * parameters on the mixer. Unless bypassed, ApplyToMixer averages the zone overrides, casts rays
 * into three sample windows, glides the estimates and writes them out; in aux mode it then
 * averages, smooths and writes five further values. AddZone and RemoveZone edit the zone lists and
 * refresh the derived overrides and aux targets at once. Initialize must run first, as CastRays
 * does nothing before it and the estimates stay where they are.
 */
#include "Sonquil/RoomAcousticsEstimator.h"

#include <algorithm>
#include <cmath>

#include "Sonquil/AcousticsSettings.h"
#include "Sonquil/AcousticsZoneTrigger.h"
#include "Sonquil/AudioUtility.h"
#include "Sonquil/PhysicMaterialTable.h"
#include "Sonquil/ReverbValues.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

// The same numbers as the last five of NeutralReverb, used as targets while no aux zone is
// present.
constexpr std::array<float, 5> NeutralAux{500.0f, 0.0f, 0.0f, 1.0f, 0.0f};

template <class List>
bool Holds(const List& list, const AcousticsZoneTrigger& zone) {
    return std::any_of(list.begin(), list.end(), [&](const auto& z) { return z.get() == &zone; });
}

// Also drops references that have died, so a list left with only those ends up empty and
// RemoveZone can clear hasZones.
template <class List>
void Drop(List& list, const AcousticsZoneTrigger& zone) {
    std::erase_if(list, [&](const auto& z) { return z.get() == &zone || z.get() == nullptr; });
}

} // namespace

void RoomAcousticsEstimator::Initialize(const AcousticsSettings& settings) {
    rayMask = settings.rayMask;
    mixer = settings.mixer;
    range = settings.rayRange;
    dampingDefault = settings.damping;
    // At least 2, because CastRays divides by the window size minus one.
    const int n = std::max(settings.windowSize, 2);
    hits.Resize(n);
    distances.Resize(n);
    reflectivity.Resize(n);
    minElevation = settings.minElevation;
    maxElevation = settings.maxElevation;
    materialTable = settings.materialTable;
    sizeCurve = settings.sizeCurve;
    opennessCurve = settings.opennessCurve;
    rayDirections.assign(static_cast<std::size_t>(std::max(settings.raysPerUpdate, 0)), Engine::Vector3::zero);
    zones.clear();
    auxZones.clear();
    driveAux = settings.driveAux;
    estimates = {50.0f, 50.0f, 50.0f, 50.0f};
    initialized = true;
}

void RoomAcousticsEstimator::Write(int value, float v) const {
    if (mixer) {
        static_cast<void>(mixer->SetFloat(ReverbParameterName(value), v));
    }
}

void RoomAcousticsEstimator::ApplyToMixer() {
    if (bypass) {
        Write(static_cast<int>(ReverbValue::DryLevel), 0.0f);
        Write(static_cast<int>(ReverbValue::Room), -10000.0f);
        if (driveAux) {
            Write(static_cast<int>(ReverbValue::Aux4), 1.0f);
            Write(static_cast<int>(ReverbValue::Aux5), 0.0f);
        }
        return;
    }
    const float dt = Engine::Time::deltaTime();
    // The order matters: CastRays reads the overrides, and WriteReverb reads the estimates that
    // CastRays has just moved.
    RecomputeOverrides();
    CastRays(dt);
    WriteReverb();
    if (driveAux) {
        RecomputeAuxTargets();
        SmoothAux(dt);
        for (int i = 0; i < 5; ++i) {
            Write(static_cast<int>(ReverbValue::Aux1) + i, auxValues[static_cast<std::size_t>(i)]);
        }
    }
}

void RoomAcousticsEstimator::WriteReverb() const {
    const float s = Get(Estimate::Size) / 100.0f;
    const float o = Get(Estimate::Openness) / 100.0f;
    const float r = Get(Estimate::Reflectivity) / 100.0f;
    const float d = Get(Estimate::Damping) / 100.0f;
    // Listed in the order of the first 14 ReverbValue entries, since the index picks the
    // parameter. With all estimates at 50 the dry level is -275 and the reflections are 550 - 5300
    // = -4750. Decay time follows the fourth power of reflectivity, so it stays short until
    // surfaces are very reflective: 0.5 gives about 1.34 s, 1 gives 20 s.
    const std::array<float, SfxReverbValueCount> values{
        -250.0f * s - 150.0f,
        -400.0f * o - 200.0f * s - 150.0f,
        -1000.0f * d,
        -900.0f * s - 250.0f,
        std::clamp(0.1f + 19.9f * r * r * r * r, 0.1f, 20.0f),
        0.8f - 0.5f * d,
        std::clamp(1100.0f * (1.0f - o) - 10600.0f * s, -10000.0f, 500.0f),
        0.15f * s,
        -2500.0f * o,
        0.1f * s,
        5000.0f - 2000.0f * o,
        250.0f + 350.0f * o,
        100.0f * d,
        50.0f + 50.0f * s,
    };
    for (int i = 0; i < SfxReverbValueCount; ++i) {
        Write(i, values[static_cast<std::size_t>(i)]);
    }
}

// Averages each property over only the zones that set it: size overrides of 40, -1 and 60 give 50,
// and 0 counts as a real override. With none set the result is -1, which an average of
// non-negative values can never equal.
void RoomAcousticsEstimator::RecomputeOverrides() {
    std::array<float, 4> sums{};
    std::array<int, 4> counts{};
    for (const auto& ref : zones) {
        const AcousticsZoneTrigger* zone = ref.get();
        if (zone == nullptr) {
            continue;
        }
        const std::array<int, 4> values{zone->reflectivityOverride, zone->dampingOverride, zone->sizeOverride,
                                        zone->opennessOverride};
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] > -1) {
                sums[i] += static_cast<float>(values[i]);
                ++counts[i];
            }
        }
    }
    for (std::size_t i = 0; i < overrides.size(); ++i) {
        overrides[i] = counts[i] > 0 ? sums[i] / static_cast<float>(counts[i]) : -1.0f;
    }
}

void RoomAcousticsEstimator::RecomputeAuxTargets() {
    // Pruning first lets the sum below dereference every entry and divide by the number of live
    // zones.
    std::erase_if(auxZones, [](const auto& z) { return z.get() == nullptr; });
    if (auxZones.empty()) {
        auxTargets = NeutralAux;
        return;
    }
    std::array<float, 5> sums{};
    for (const auto& zone : auxZones) {
        for (std::size_t i = 0; i < sums.size(); ++i) {
            sums[i] += zone.get()->auxTargets[i];
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        auxTargets[i] = sums[i] / static_cast<float>(auxZones.size());
    }
}

void RoomAcousticsEstimator::SmoothAux(float dt) {
    // Slower than the estimates: in a frame of 0.02 s the aux values close 0.04 of their gap, the
    // estimates 0.1.
    const float k = std::clamp(2.0f * dt, 0.0f, 1.0f);
    for (std::size_t i = 0; i < auxValues.size(); ++i) {
        auxValues[i] += (auxTargets[i] - auxValues[i]) * k;
    }
}

void RoomAcousticsEstimator::CastRays(float dt) {
    if (!initialized) {
        return;
    }
    const PhysicMaterialTable* table = materialTable.get();
    if (table == nullptr && !missingTableReported) {
        // Every surface then counts as unlisted; said once, not every frame.
        Engine::Debug::LogError("Room acoustics on " + gameObject().name() +
                                    " has no material table: every surface gets the fallback reflectivity",
                                &gameObject());
        missingTableReported = true;
    }
    const Engine::Vector3 origin = transform().position();
    for (Engine::Vector3& direction : rayDirections) {
        direction = AudioUtility::RandomDirectionInBand(origin, minElevation, maxElevation).normalized();
        Engine::RaycastHit hit;
        const bool struck =
            Engine::Physics::Raycast(origin, direction, hit, range, rayMask, Engine::QueryTriggerInteraction::Ignore);
        float sample = 0.0f;
        if (struck) {
            float absorption = 0.0f;
            const Engine::Collider* collider = hit.collider();
            if (table != nullptr && collider != nullptr &&
                table->TryGetAbsorption(collider->sharedMaterial(), absorption)) {
                sample = 1.0f - absorption;
            } else {
                // An unlisted surface borrows from the room itself: size 70 and openness 20 give
                // 0.5. Without a hit the sample stays 0, so misses pull the mean reflectivity
                // down.
                sample = (Get(Estimate::Size) - Get(Estimate::Openness)) / 100.0f;
            }
        }
        // Each ray pushes once into every window, misses included, so all three cover the same
        // rays and can share one divisor.
        hits.Push(struck ? 1.0f : 0.0f);
        distances.Push(struck ? hit.distance : range);
        reflectivity.Push(sample);
    }
    const float n1 = static_cast<float>(hits.size() - 1);
    const float h = std::clamp(hits.sum() / n1, 0.0f, 1.0f);
    // The mean distance as a share of the range: with a range of 80 and a divisor of 10, a sum of
    // 400 gives 0.5, and the size curve is read at 50.
    const float m = std::clamp(distances.sum() / (n1 * range), 0.0f, 1.0f);
    const float r = std::clamp(reflectivity.sum() / n1, 0.0f, 1.0f);
    std::array<float, 4> targets{sizeCurve.Evaluate(100.0f * m), opennessCurve.Evaluate(100.0f * (1.0f - h)),
                                 100.0f * r, dampingDefault};
    if (hasZones) {
        // Overrides come as reflectivity, damping, size, openness.
        const std::array<Estimate, 4> order{Estimate::Reflectivity, Estimate::Damping, Estimate::Size,
                                            Estimate::Openness};
        // Overrides and targets are ordered differently, so order translates: overrides[0], the
        // reflectivity, lands in targets[2].
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (overrides[i] != -1.0f) {
                targets[static_cast<std::size_t>(order[i])] = overrides[i];
            }
        }
    }
    const float k = std::clamp(5.0f * dt, 0.0f, 1.0f);
    for (std::size_t i = 0; i < estimates.size(); ++i) {
        estimates[i] += (targets[i] - estimates[i]) * k;
    }
}

void RoomAcousticsEstimator::AddZone(AcousticsZoneTrigger& zone) {
    if (Holds(zones, zone)) {
        return;
    }
    zones.emplace_back(&zone);
    RecomputeOverrides();
    hasZones = true;
    // drivesAux is read only on joining, so switching it on while the zone is listed has no effect
    // until the zone leaves and joins again.
    if (driveAux && zone.drivesAux) {
        auxZones.emplace_back(&zone);
        RecomputeAuxTargets();
    }
}

void RoomAcousticsEstimator::RemoveZone(AcousticsZoneTrigger& zone) {
    Drop(zones, zone);
    if (!zones.empty()) {
        RecomputeOverrides();
    } else {
        overrides = {-1.0f, -1.0f, -1.0f, -1.0f};
        hasZones = false;
    }
    // Tests membership in the list rather than drivesAux, so a zone whose flag was switched off
    // since joining is still removed.
    if (driveAux && Holds(auxZones, zone)) {
        Drop(auxZones, zone);
        RecomputeAuxTargets();
    }
}

} // namespace Sonquil
