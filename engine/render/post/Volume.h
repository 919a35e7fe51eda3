#pragma once

#include <memory>

#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// A post-processing volume: a profile of overrides blended into the stack with a priority and a
// weight (see VolumeManager::Update for the rule). Only global volumes take part; a volume that is not
// global would need a shape the camera is inside, which this engine does not have, so it contributes
// nothing.
class Volume final : public Behaviour {
public:
    Volume();
    ~Volume() override;

    [[nodiscard]] bool isGlobal() const { return global; }
    void SetIsGlobal(bool value) { global = value; }
    // Higher priorities are blended later, so they win.
    [[nodiscard]] float priority() const { return volumePriority; }
    void SetPriority(float value) { volumePriority = value; }
    // Stored as set; blending clamps it to [0, 1].
    [[nodiscard]] float weight() const { return volumeWeight; }
    void SetWeight(float value) { volumeWeight = value; }

    // The profile asset, possibly shared by several volumes.
    [[nodiscard]] const std::shared_ptr<VolumeProfile>& sharedProfile() const { return shared; }
    void SetSharedProfile(std::shared_ptr<VolumeProfile> value) { shared = std::move(value); }
    // This volume's own profile. The first read makes it: a deep copy of the shared profile, or a new
    // empty profile without one. Edits to it touch no other volume (unless it was handed to others).
    [[nodiscard]] const std::shared_ptr<VolumeProfile>& profile();
    // Makes `value` this volume's own profile (null goes back to the shared profile).
    void SetProfile(std::shared_ptr<VolumeProfile> value) { own = std::move(value); }
    [[nodiscard]] bool HasInstantiatedProfile() const { return own != nullptr; }
    // What blending reads: the own profile when there is one, else the shared one (may be null).
    [[nodiscard]] VolumeProfile* profileForBlending() const { return own ? own.get() : shared.get(); }

    // A copy keeps both profile references (not copies of the profiles).
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    bool global = true;
    float volumePriority = 0.0f;
    float volumeWeight = 1.0f;
    std::shared_ptr<VolumeProfile> shared;
    std::shared_ptr<VolumeProfile> own;
};

} // namespace Engine
