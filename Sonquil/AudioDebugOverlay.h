#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Canvas;
class Text;
} // namespace Engine

namespace Sonquil {

class VoicePool;

// The hub's debug overlay: a translucent green box in the top-left corner over everything else, listing
// how many voices play and, for each, the gain it last gave its source and its sound's name. Built on
// first show, refreshed each late update while shown. Main thread.
class AudioDebugOverlay final : public Engine::Behaviour {
public:
    static constexpr float FontSize = 25.0f;
    static constexpr int SortingOrder = 1000;
    // Stands in the list for a voice whose sound went away.
    static constexpr const char* MissingSound = "(no sound)";

    // The overlay's lines for `pool`'s active voices, in their order.
    [[nodiscard]] static std::vector<std::string> Describe(const VoicePool& pool);

    void SetShown(bool shown);
    [[nodiscard]] bool IsShown() const { return shown; }
    // Null until first shown.
    [[nodiscard]] Engine::Text* text() const { return label.get(); }

    void LateUpdate() override;

private:
    void Build();

    bool shown = false;
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::Text> label;
};

} // namespace Sonquil
