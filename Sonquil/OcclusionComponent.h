#pragma once

#include <array>
#include <span>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Behaviour.h"

namespace Sonquil {

class BiquadFilter;
class OcclusionProbeSettings;
class PhysicMaterialTable;

// How much solid geometry stands between a voice and the listener: 0 for a clear line up to 1 for fully
// blocked. Sits on the voice's object and measures from its position; the voice refreshes it every update
// and, when its settings ask for it, turns a high shelf on its sound down as the value rises. Surfaces
// count by their material's occlusion value in the settings' table; a surface that is not listed (or any
// surface when there is no table) blocks fully. Beyond the settings' maximum distance from the listener
// nothing is cast and the value holds. Without a hub nothing is measured.
class OcclusionComponent : public Engine::Behaviour {
public:
    static constexpr int HitCapacity = 10;

    [[nodiscard]] virtual float occlusion() const { return value; }
    virtual void SetOcclusion(float v) { value = v; }
    // Once per component; a second call warns and changes nothing.
    void Initialize(const OcclusionProbeSettings& settings);
    void Refresh();

    [[nodiscard]] bool IsInitialized() const { return initialized; }
    [[nodiscard]] bool IsOutOfRange() const { return outOfRange; }
    [[nodiscard]] const OcclusionProbeSettings* settings() const { return probeSettings.get(); }

    // The voice's shelf filter on its current source, if it uses one.
    Engine::Ref<BiquadFilter> filter;

protected:
    explicit OcclusionComponent(float start) : value(start) {}

    virtual void Configure(const OcclusionProbeSettings& settings) = 0;
    virtual void FirstSample() = 0;
    virtual void Resample() = 0;

    // The largest listed occlusion value among the hits; false when none is listed.
    [[nodiscard]] bool LargestListed(std::span<const Engine::RaycastHit> hits, float& largest) const;
    // Casts into `buffer` and returns how many hits it holds.
    int Cast(Engine::Vector3 from, Engine::Vector3 to, std::span<Engine::RaycastHit> buffer) const;
    // Whether anything lies on the line.
    [[nodiscard]] bool Blocked(Engine::Vector3 from, Engine::Vector3 to) const;
    // Listener position the rays go to, and whether there is one.
    [[nodiscard]] static bool ListenerPoint(Engine::Vector3& point);
    void Glide(float target);

    int rayMask = 0;
    Engine::QueryTriggerInteraction triggers = Engine::QueryTriggerInteraction::Ignore;
    float maxDistance = 50.0f;
    float maxDistanceSquared = 2500.0f;
    Engine::Ref<PhysicMaterialTable> table;

private:
    void UpdateRange();

    Engine::Ref<OcclusionProbeSettings> probeSettings;
    bool initialized = false;
    bool outOfRange = false;
    float value;
};

} // namespace Sonquil
