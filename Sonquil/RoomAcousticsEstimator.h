#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Sonquil/detail/SampleWindow.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class AudioMixer;
}

namespace Sonquil {

class AcousticsSettings;
class AcousticsZoneTrigger;
class PhysicMaterialTable;

// Estimates the room around the listener from a few rays per frame and drives the mixer's reverb from it.
// A window of the latest ray results gives four estimates in percent (size from the mean hit distance,
// openness from the share of misses, reflectivity from the surfaces hit, damping from the settings), which
// glide toward their targets and map to the 14 SFX reverb values. Acoustics zones the listener is in can
// override any of the four, and in aux mode also drive the five auxiliary values. On the hub's listener
// object; the hub calls ApplyToMixer once per frame.
class RoomAcousticsEstimator final : public Engine::Behaviour {
public:
    enum class Estimate { Size, Openness, Reflectivity, Damping };

    void Initialize(const AcousticsSettings& settings);
    [[nodiscard]] bool IsInitialized() const { return initialized; }

    // True: each frame only sets the dry level and room level to neutral (and aux 4 and 5 in aux mode);
    // no rays, and the estimates hold.
    bool bypass = false;

    void ApplyToMixer();
    void AddZone(AcousticsZoneTrigger& zone);
    void RemoveZone(AcousticsZoneTrigger& zone);

    [[nodiscard]] float Get(Estimate e) const { return estimates[static_cast<std::size_t>(e)]; }
    void Set(Estimate e, float value) { estimates[static_cast<std::size_t>(e)] = value; }
    [[nodiscard]] const std::array<float, 5>& aux() const { return auxValues; }
    [[nodiscard]] bool drivesAux() const { return driveAux; }
    [[nodiscard]] bool HasZones() const { return hasZones; }
    // This frame's ray directions (unit length, or zero where no direction could be drawn).
    [[nodiscard]] const std::vector<Engine::Vector3>& directions() const { return rayDirections; }
    [[nodiscard]] Engine::AudioMixer* audioMixer() const { return mixer.get(); }
    void SetMixer(std::shared_ptr<Engine::AudioMixer> value) { mixer = std::move(value); }

private:
    void RecomputeOverrides();
    void RecomputeAuxTargets();
    void SmoothAux(float dt);
    void CastRays(float dt);
    void WriteReverb() const;
    void Write(int value, float v) const;

    bool initialized = false;
    int rayMask = 0;
    std::shared_ptr<Engine::AudioMixer> mixer;
    std::array<float, 4> estimates{50.0f, 50.0f, 50.0f, 50.0f};
    std::array<float, 5> auxValues{500.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    bool driveAux = false;
    // Reflectivity, damping, size, openness; -1: not overridden.
    std::array<float, 4> overrides{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<float, 5> auxTargets{500.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    detail::SampleWindow hits;
    detail::SampleWindow distances;
    detail::SampleWindow reflectivity;
    float range = 80.0f;
    float dampingDefault = 50.0f;
    bool hasZones = false;
    std::vector<Engine::Ref<AcousticsZoneTrigger>> zones;
    std::vector<Engine::Ref<AcousticsZoneTrigger>> auxZones;
    Engine::Ref<PhysicMaterialTable> materialTable;
    Engine::AnimationCurve sizeCurve;
    Engine::AnimationCurve opennessCurve;
    std::vector<Engine::Vector3> rayDirections;
    float minElevation = -6.0f;
    float maxElevation = 90.0f;
    bool missingTableReported = false;
};

} // namespace Sonquil
