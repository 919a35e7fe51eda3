#pragma once

#include <functional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/tween/detail/TweenValue.h"

namespace Engine::detail {

// Shared by punch and shake: reads the base value at start and writes base + offset(eased position).
class VibrationPlugin : public TweenPlugin {
public:
    VibrationPlugin(std::function<Vector3()> getter, std::function<void(Vector3)> setter, bool snapping)
        : getter(std::move(getter)), setter(std::move(setter)), snapping(snapping) {}

    void Start(bool relative) override;
    void Apply(float easedPosition, int incrementalLoops) override;
    void MakeFrom(bool) override {}

protected:
    // Offset from the base at position 0..1; zero at both ends.
    [[nodiscard]] virtual Vector3 Offset(float position) const = 0;
    virtual void Prepare() {}

private:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    Vector3 base;
    bool snapping;
    bool captured = false;
};

// Swings towards the punch and back, `oscillations` times, shrinking to nothing at the end; swings past
// the base are scaled by the elasticity (0 = never past the base, 1 = as far as forwards).
class PunchPlugin final : public VibrationPlugin {
public:
    PunchPlugin(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, int oscillations,
                float elasticity);

private:
    [[nodiscard]] Vector3 Offset(float position) const override;

    Vector3 punch;
    int oscillations;
    float elasticity;
};

// Jumps between random offsets within the strength (per axis), each roughly opposite the previous one
// (turned by up to `randomness` degrees); with fadeOut the offsets shrink towards the end. The offsets
// are drawn from the engine's Random when the tween starts.
class ShakePlugin final : public VibrationPlugin {
public:
    ShakePlugin(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength, int shakes,
                float randomness, bool snapping, bool fadeOut);

private:
    [[nodiscard]] Vector3 Offset(float position) const override;
    void Prepare() override;

    Vector3 strength;
    int shakes;
    float randomness;
    bool fadeOut;
    std::vector<Vector3> keys;
};

} // namespace Engine::detail
