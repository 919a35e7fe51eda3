/*
 * Draws a list of panels it does not own, in list order, and hands out one solid box style shared
 * by the whole process. Since callers of SolidBoxStyle all get the same style object, a box has to
 * be drawn before another colour is asked for.
 */
#include "Sonquil/OverlayPanelHost.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"

namespace Sonquil {

namespace {

struct SharedBox {
    OverlayBoxStyle style;
    std::unique_ptr<Engine::Texture2D> texture;
    Engine::Color lastColor{0.0f, 0.0f, 0.0f, 0.0f};
};

SharedBox& Shared() {
    static SharedBox box;
    return box;
}

} // namespace

void OverlayPanelHost::Add(IOverlayPanel& panel, int index) {
    // Keeping each panel listed once means it draws once per pass, and the single erase in Remove
    // is enough to take it out.
    if (std::find(list.begin(), list.end(), &panel) != list.end()) {
        Engine::Debug::LogWarning("The overlay panel " + panel.OverlayName() + " is already shown", this);
        return;
    }
    // With three panels, index 1 inserts after the first, while -1, 3 and 7 all append.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        list.push_back(&panel);
    } else {
        list.insert(list.begin() + index, &panel);
    }
}

bool OverlayPanelHost::Remove(IOverlayPanel& panel) {
    const auto it = std::find(list.begin(), list.end(), &panel);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

void OverlayPanelHost::DrawGui() {
    // A copy: a panel may remove itself while it draws.
    const std::vector<IOverlayPanel*> drawing = list;
    for (IOverlayPanel* panel : drawing) {
        // A panel drawn earlier in this pass may have removed this one, which may then be
        // destroyed, so the live list is asked before the pointer is used. Panels added during the
        // pass wait for the next one.
        if (std::find(list.begin(), list.end(), panel) != list.end()) {
            panel->DrawGui();
        }
    }
}

const OverlayBoxStyle& OverlayPanelHost::SolidBoxStyle(Engine::Color color) {
    SharedBox& box = Shared();
    if (!box.texture || !box.texture->IsAlive()) {
        box.texture = std::make_unique<Engine::Texture2D>(1, 1, Engine::TextureFormat::RGBA32, false);
        box.style.background = box.texture.get();
    }
    if (color == box.lastColor) {
        return box.style;
    }
    box.lastColor = color;
    box.texture->SetPixel(0, 0, color);
    box.texture->Apply();
    return box.style;
}

void OverlayPanelHost::ReleaseSharedStyle() {
    SharedBox& box = Shared();
    // The style outlives the texture, so its pointer is cleared first and cannot be left dangling.
    box.style.background = nullptr;
    box.texture.reset();
    box.lastColor = Engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
}

} // namespace Sonquil
