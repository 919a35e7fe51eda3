#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Texture2D;
}

namespace Sonquil {

// One debug panel the host draws.
class IOverlayPanel {
public:
    virtual ~IOverlayPanel() = default;
    [[nodiscard]] virtual std::string OverlayName() const = 0;
    // Called from the host's DrawGui, inside the debug GUI pass.
    virtual void DrawGui() = 0;
};

// The look of a solid box in the debug overlay: a 1x1 texture stretched as its background.
struct OverlayBoxStyle {
    Engine::Texture2D* background = nullptr; // valid while the style is in use (the host owns it)
};

// Draws the audio debug panels, in order, in the debug GUI pass (DrawGui); on a child object of the hub.
// Panels stay listed until removed, and must remove themselves before they go.
class OverlayPanelHost final : public Engine::Behaviour {
public:
    // Appends (index < 0) or inserts at `index` (clamped to the end); a panel already listed is refused
    // with a warning naming it.
    void Add(IOverlayPanel& panel, int index = -1);
    bool Remove(IOverlayPanel& panel);
    [[nodiscard]] std::span<IOverlayPanel* const> panels() const { return list; }
    void DrawGui();

    // A box style painted in `color`. One style and one texture for the process: the texture is repainted
    // only when the colour changes (colours count as equal as the engine's colour equality says), and made
    // again if it was destroyed. The result is valid until the next call.
    [[nodiscard]] static const OverlayBoxStyle& SolidBoxStyle(Engine::Color color);
    // Drops the shared texture (for tests and shutdown).
    static void ReleaseSharedStyle();

private:
    std::vector<IOverlayPanel*> list;
};

} // namespace Sonquil
