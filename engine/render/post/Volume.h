#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// Applies a profile's overrides to the whole view, mixed in by weight over the volumes of lower
// priority. Only global volumes exist: a volume with isGlobal false blends like a global one.
class Volume final : public Behaviour {
public:
    Volume();
    ~Volume() override;

    [[nodiscard]] bool isGlobal() const { return global; }
    void SetIsGlobal(bool value) { global = value; }
    [[nodiscard]] float priority() const { return order; }
    void SetPriority(float value) { order = value; }
    // Used clamped to [0, 1].
    [[nodiscard]] float weight() const { return mix; }
    void SetWeight(float value) { mix = value; }

    // The profile as assigned (shared with other volumes).
    [[nodiscard]] VolumeProfile* sharedProfile() const { return shared.get(); }
    void SetSharedProfile(VolumeProfile* value);
    // This volume's own profile: a copy of the shared one made on first call (empty without one).
    // Changing it changes only this volume.
    [[nodiscard]] VolumeProfile* profile();
    // Makes `value` this volume's profile (shared, not copied).
    void SetProfile(VolumeProfile* value) { SetSharedProfile(value); }
    // What blending uses: the own copy when made, else the shared profile.
    [[nodiscard]] VolumeProfile* profileRef() const;

    [[nodiscard]] static const std::vector<Volume*>& all();

private:
    bool global = true;
    float order = 0.0f;
    float mix = 1.0f;
    Ref<VolumeProfile> shared;
    std::unique_ptr<VolumeProfile> own;
};

} // namespace Engine
