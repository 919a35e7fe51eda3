/*
 * Turns ray hits into an occlusion value in two ways. The probe pushes one value per usable
 * jittered ray into a window, takes the mean, bounds it by the direct line and glides toward the
 * result. The line-of-sight variant casts one ray and glides toward what that ray alone says. Both
 * leave their value untouched while there is no listener point.
 */
#include "Sonquil/OcclusionProbe.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioListenerRig.h"
#include "Sonquil/AudioUtility.h"
#include "Sonquil/OcclusionProbeSettings.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

Engine::Vector3 NewJitter() {
    const AudioHub* hub = AudioHub::Instance();
    const AudioListenerRig* rig = hub != nullptr ? hub->listenerRig() : nullptr;
    return rig != nullptr ? AudioUtility::RandomPointNear(rig->transform(), -1.0f) : Engine::Vector3::zero;
}

} // namespace

void OcclusionProbe::Configure(const OcclusionProbeSettings& settings) {
    jitterRadius = settings.jitterRadius;
    window.Resize(std::max(settings.windowSize, 2));
    // At least one ray also keeps the division in FirstSample away from zero.
    raysPerUpdate = std::max(settings.raysPerUpdate, 1);
    if (settings.startOccluded) {
        window.Fill(1.0f);
    }
}

void OcclusionProbe::FirstSample() {
    // Each Sample call casts raysPerUpdate rays, so a window size of 50 with 8 rays gives 6 calls
    // and 48 rays. More rays than the window size gives no call at all. Passing true draws a new
    // jitter for each ray, whereas Resample shares one among the rays of an update.
    const int fills = window.size() / raysPerUpdate;
    for (int i = 0; i < fills; ++i) {
        Sample(true);
    }
}

void OcclusionProbe::Resample() {
    jitter = NewJitter();
    Sample(false);
}

bool OcclusionProbe::SampleRay(Engine::Vector3 listener, Engine::Vector3 emitter, float distance, bool rejitter) {
    if (rejitter) {
        jitter = NewJitter();
    }
    // The offset grows with distance, which keeps the angular spread seen from the voice about the
    // same: at 5 units the jitter counts once, at 20 units four times.
    const Engine::Vector3 target = listener + jitter * (distance / 5.0f);
    const Engine::Vector3 origin = emitter + Engine::Random::insideUnitSphere() * jitterRadius;
    const int f = Cast(origin, target, forwardHits);
    // With forward hits only whether the back line is blocked matters, and a plain test says that for less.
    const int b = f > 0 ? (Blocked(listener, target) ? 1 : 0) : Cast(listener, target, backHits);
    if (f > 0 && b > 0) {
        return false; // the target point itself is hidden from the listener
    }
    // At most one of f and b is above zero here. With f above zero, backHits still holds an older
    // ray's hits and must not be read. With both at zero, `a` stays 0 and a clear sample is
    // pushed.
    float a = 0.0f;
    const bool listed = f > 0 ? LargestListed(std::span(forwardHits).first(static_cast<std::size_t>(f)), a)
                              : LargestListed(std::span(backHits).first(static_cast<std::size_t>(b)), a);
    a = std::clamp(a, 0.0f, 1.0f);
    if (!listed && (f > 0 || b > 0)) {
        a = 1.0f; // unlisted surfaces block fully
    }
    window.Push(a);
    return true;
}

void OcclusionProbe::Sample(bool rejitter) {
    Engine::Vector3 listener;
    if (!ListenerPoint(listener)) {
        return;
    }
    const Engine::Vector3 emitter = transform().position();
    const float distance = (listener - emitter).magnitude();
    for (int i = 0; i < raysPerUpdate; ++i) {
        SampleRay(listener, emitter, distance, rejitter);
    }
    average = std::clamp(window.Mean(), 0.0f, 1.0f);
    const int k = Cast(emitter, listener, directHits);
    float m = 0.0f;
    // The result is dropped on purpose: unlisted surfaces leave m at 0 and set no floor, but their
    // hits still count in k and so lift the cap below.
    static_cast<void>(LargestListed(std::span(directHits).first(static_cast<std::size_t>(k)), m));
    // With m at 1, a mean of 0.1 is raised to 0.4. With a clear direct line, a mean of 0.7 is
    // lowered to 0.4.
    if (0.4f * m > average) {
        average = 0.4f * m;
    } else if (k == 0 && average > 0.4f) {
        average = 0.4f;
    }
    Glide(average);
}

void LineOfSightOcclusion::Configure(const OcclusionProbeSettings& settings) {
    if (settings.startOccluded) {
        // This shows in rawValue() only until the first sample overwrites it. The glided occlusion
        // value is not changed.
        raw = 1.0f;
    }
}

void LineOfSightOcclusion::Sample() {
    Engine::Vector3 listener;
    if (!ListenerPoint(listener)) {
        return;
    }
    const int k = Cast(transform().position(), listener, hits);
    raw = 0.0f;
    if (k > 0) {
        float largest = 0.0f;
        // Hits listed at 0.2 and 0.6 give 0.6, and an unlisted surface among them changes nothing.
        // Only when all hits are unlisted is the line fully blocked.
        raw = LargestListed(std::span(hits).first(static_cast<std::size_t>(k)), largest) ? largest : 1.0f;
    }
    Glide(raw);
}

} // namespace Sonquil
