/*
 * Plays punch and shake motions as an offset added to a base value. Start captures the base once
 * and lets the subclass prepare, then Apply asks the subclass for the offset at the eased position
 * and writes the sum through the setter. Start has to come before Apply, because the base and the
 * shake's keys are both filled there.
 */
#include "engine/tween/detail/VibrationPlugins.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

namespace Engine::detail {

void VibrationPlugin::Start(bool) {
    if (captured) {
        return;
    }
    base = getter();
    captured = true;
    Prepare();
}

void VibrationPlugin::Apply(float easedPosition, int) {
    // Eases may overshoot 0..1, and the shake's key lookup turns the position into an unsigned
    // index, so it is clamped first.
    Vector3 value = base + Offset(std::clamp(easedPosition, 0.f, 1.f));
    if (snapping) {
        value = {std::nearbyint(value.x), std::nearbyint(value.y), std::nearbyint(value.z)};
    }
    setter(value);
}

PunchPlugin::PunchPlugin(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                         int oscillations, float elasticity)
    : VibrationPlugin(std::move(getter), std::move(setter), false), punch(punch),
      oscillations(std::max(1, oscillations)), elasticity(std::clamp(elasticity, 0.f, 1.f)) {}

Vector3 PunchPlugin::Offset(float position) const {
    // With 2 oscillations, position 0.125 gives sin(pi/2) = 1, which the fade below scales to
    // 0.875.
    float wave = std::sin(2.f * std::numbers::pi_v<float> * static_cast<float>(oscillations) * position);
    if (wave < 0.f) {
        wave *= elasticity;
    }
    return punch * (wave * (1.f - position));
}

ShakePlugin::ShakePlugin(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength,
                         int shakes, float randomness, bool snapping, bool fadeOut)
    : VibrationPlugin(std::move(getter), std::move(setter), snapping), strength(strength), shakes(std::max(1, shakes)),
      randomness(std::clamp(randomness, 0.f, 180.f)), fadeOut(fadeOut) {}

void ShakePlugin::Prepare() {
    keys.assign(static_cast<std::size_t>(shakes) + 2, Vector3::zero); // rest, the shakes, rest
    Vector3 direction = Random::onUnitSphere();
    for (int i = 1; i <= shakes; ++i) {
        // With 4 shakes the fades are 1, 0.75, 0.5 and 0.25.
        const float fade = fadeOut ? 1.f - static_cast<float>(i - 1) / static_cast<float>(shakes) : 1.f;
        keys[static_cast<std::size_t>(i)] = Vector3::Scale(direction, strength) * fade;
        const Quaternion turn = Quaternion::AngleAxis(Random::Range(-randomness, randomness), Random::onUnitSphere());
        direction = turn * -direction;
    }
}

Vector3 ShakePlugin::Offset(float position) const {
    const float span = position * static_cast<float>(keys.size() - 1);
    // At position 1 the span is the last key's index, so the cap keeps index + 1 in range: 6 keys
    // give span 5, index 4 and a blend of 1.
    const auto index = std::min(static_cast<std::size_t>(span), keys.size() - 2);
    return Vector3::LerpUnclamped(keys[index], keys[index + 1], span - static_cast<float>(index));
}

} // namespace Engine::detail
