#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/vcam/CameraState.h"

namespace Engine {

class Transform;

// A view the camera brain may show. While it is active and enabled it is a candidate: the brain makes
// the candidate with the highest priority live, and among equal priorities the one activated (enabled or
// its object activated) most recently.
//
// Its pose is its own transform's. With a follow target the transform is put on the target every frame,
// position and rotation copied hard (no damping), the follow offset taken in the target's own axes;
// with a look-at target the rotation then aims at that target instead. Without either it stays where it
// is put, by the game or by ForceCameraPosition.
class VirtualCamera final : public Behaviour {
public:
    // Everything a clone copies; the two targets are remapped into the copied hierarchy.
    struct Settings {
        int priority = 10;
        LensSettings lens;
        Ref<Transform> follow;
        Ref<Transform> lookAt;
        Vector3 followOffset = Vector3::zero;
    };

    VirtualCamera();
    ~VirtualCamera() override;

    [[nodiscard]] int priority() const { return settings.priority; }
    void SetPriority(int value) { settings.priority = value; }
    [[nodiscard]] const LensSettings& lens() const { return settings.lens; }
    // Field of view is kept within 1..179 degrees and the near plane above 0, like the real camera's.
    void SetLens(const LensSettings& value);
    void SetFieldOfView(float degrees);
    void SetDutch(float degrees) { settings.lens.dutch = degrees; }

    // Null once the target was destroyed; the camera then stays where the target last put it.
    [[nodiscard]] Transform* follow() const { return settings.follow.get(); }
    void SetFollow(Transform* target) { settings.follow = Ref<Transform>(target); }
    [[nodiscard]] Transform* lookAt() const { return settings.lookAt.get(); }
    void SetLookAt(Transform* target) { settings.lookAt = Ref<Transform>(target); }
    [[nodiscard]] Vector3 followOffset() const { return settings.followOffset; }
    void SetFollowOffset(Vector3 offset) { settings.followOffset = offset; }

    // Puts the camera at the pose at once. With a follow target the target takes it over again at the
    // next brain update, as it does every frame.
    void ForceCameraPosition(Vector3 position, Quaternion rotation);

    // Moves the transform onto its targets and returns the state it asks of the camera. The brain calls
    // it once per frame for each candidate; calling it again in the same frame gives the same answer.
    CameraState UpdateState();
    // The state from the transform as it is now, without consulting the targets.
    [[nodiscard]] CameraState State() const;

    // Increases each time the camera becomes a candidate; the larger of two was activated later.
    [[nodiscard]] std::uint64_t activationOrder() const { return activation; }

    // Every virtual camera that exists, candidate or not, in creation order.
    [[nodiscard]] static const std::vector<VirtualCamera*>& all();

    void OnEnable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
    std::uint64_t activation = 0;
};

} // namespace Engine
