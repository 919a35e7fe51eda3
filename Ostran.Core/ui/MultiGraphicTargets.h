/*
 * Holds an ordered list of graphics for a button to tint, and rebuilds that list through the clone
 * map when the object is cloned.
 */
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Ostran::Core {

// The graphics a MultiGraphicButton on the same object tints, in order.
class MultiGraphicTargets final : public Engine::Behaviour {
public:
    struct Settings {
        std::vector<Engine::Ref<Engine::Graphic>> graphics;
    };

    [[nodiscard]] const std::vector<Engine::Ref<Engine::Graphic>>& graphics() const { return settings.graphics; }
    // Replaces the whole list. A button copies the list in its Awake, so a later call here does
    // not reach a button that is already awake.
    void SetGraphics(std::vector<Engine::Ref<Engine::Graphic>> value) { settings.graphics = std::move(value); }

    Engine::Component* CloneInto(Engine::GameObject& target, Engine::CloneMap& map) const override {
        auto* copy = target.AddComponent<MultiGraphicTargets>();
        // Sized up front so that slot i of the copy is filled from slot i of the source, which
        // keeps order and count.
        copy->settings.graphics.resize(settings.graphics.size());
        for (std::size_t i = 0; i < settings.graphics.size(); ++i) {
            map.Remap(copy->settings.graphics[i], settings.graphics[i]);
        }
        return copy;
    }

private:
    Settings settings;
};

} // namespace Ostran::Core
