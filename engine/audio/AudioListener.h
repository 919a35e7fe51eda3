#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"

namespace Engine {

// The ears of the scene: the pose of the first active and enabled listener drives 3D panning and
// distance. Without one, sounds are heard from the origin, looking along +z.
class AudioListener final : public Behaviour {
public:
    AudioListener();
    ~AudioListener() override;

    // Every listener that exists, in the order they were made.
    [[nodiscard]] static const std::vector<AudioListener*>& all();
    // The listener in use: the first active and enabled one, or null.
    [[nodiscard]] static AudioListener* current();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;
};

} // namespace Engine
