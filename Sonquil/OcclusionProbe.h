#pragma once

#include <array>

#include "Sonquil/OcclusionComponent.h"
#include "Sonquil/detail/SampleWindow.h"

namespace Sonquil {

// Occlusion from many jittered rays: each update casts from a random point around the voice toward a
// random point near the listener (and back from the listener), keeps the result in a window of recent
// samples, and glides toward the window's mean. A ray whose target is hidden from both ends says nothing
// and is dropped. The direct line then bounds the mean: a clear line caps it at 0.4, a blocked one sets a
// floor of 0.4 times the blocking surface's value. Starts at 1.
class OcclusionProbe final : public OcclusionComponent {
public:
    OcclusionProbe() : OcclusionComponent(1.0f) {}

    [[nodiscard]] Engine::Vector3 jitterOffset() const { return jitter; }
    void SetJitterOffset(Engine::Vector3 value) { jitter = value; }
    [[nodiscard]] float windowAverage() const { return average; }

private:
    void Configure(const OcclusionProbeSettings& settings) override;
    void FirstSample() override;
    void Resample() override;
    void Sample(bool rejitter);
    // One jittered ray; false when it was dropped.
    bool SampleRay(Engine::Vector3 listener, Engine::Vector3 emitter, float distance, bool rejitter);

    detail::SampleWindow window;
    float jitterRadius = 1.0f;
    int raysPerUpdate = 1;
    float average = 0.0f;
    std::array<Engine::RaycastHit, HitCapacity> forwardHits{};
    std::array<Engine::RaycastHit, HitCapacity> backHits{};
    std::array<Engine::RaycastHit, HitCapacity> directHits{};
    Engine::Vector3 jitter;
};

// Occlusion from the one ray between the voice and the listener: the largest listed value of what it
// crosses (1 when nothing it crosses is listed), glided toward. Starts at 0.
class LineOfSightOcclusion final : public OcclusionComponent {
public:
    LineOfSightOcclusion() : OcclusionComponent(0.0f) {}

    [[nodiscard]] float rawValue() const { return raw; }

private:
    void Configure(const OcclusionProbeSettings& settings) override;
    void FirstSample() override { Sample(); }
    void Resample() override { Sample(); }
    void Sample();

    float raw = 0.0f;
    std::array<Engine::RaycastHit, HitCapacity> hits{};
};

} // namespace Sonquil
