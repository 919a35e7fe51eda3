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
    // Everything a clone copies: the profiles are kept as references, not copied.
    struct Settings {
        bool global = true;
        float priority = 0.0f;
        float weight = 1.0f;
        std::shared_ptr<VolumeProfile> sharedProfile;
        std::shared_ptr<VolumeProfile> ownProfile;
    };

    Volume();
    ~Volume() override;

    [[nodiscard]] bool isGlobal() const { return settings.global; }
    void SetIsGlobal(bool value) { settings.global = value; }
    // Higher priorities are blended later, so they win.
    [[nodiscard]] float priority() const { return settings.priority; }
    void SetPriority(float value) { settings.priority = value; }
    // Stored as set; blending clamps it to [0, 1].
    [[nodiscard]] float weight() const { return settings.weight; }
    void SetWeight(float value) { settings.weight = value; }

    // The profile asset, possibly shared by several volumes.
    [[nodiscard]] const std::shared_ptr<VolumeProfile>& sharedProfile() const { return settings.sharedProfile; }
    void SetSharedProfile(std::shared_ptr<VolumeProfile> value) { settings.sharedProfile = std::move(value); }
    // This volume's own profile. The first read makes it: a deep copy of the shared profile, or a new
    // empty profile without one. Edits to it touch no other volume (unless it was handed to others).
    [[nodiscard]] const std::shared_ptr<VolumeProfile>& profile();
    // Makes `value` this volume's own profile (null goes back to the shared profile).
    void SetProfile(std::shared_ptr<VolumeProfile> value) { settings.ownProfile = std::move(value); }
    [[nodiscard]] bool HasInstantiatedProfile() const { return settings.ownProfile != nullptr; }
    // What blending reads: the own profile when there is one, else the shared one (may be null).
    [[nodiscard]] VolumeProfile* profileForBlending() const {
        return settings.ownProfile ? settings.ownProfile.get() : settings.sharedProfile.get();
    }

    // A copy keeps both profile references (not copies of the profiles).
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
};

} // namespace Engine
