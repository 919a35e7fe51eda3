#pragma once

#include "Ostrane.Kavi7/screens/PopupContent.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"

namespace Ostrane::Kavi7::Screens {

// A popup that hangs over an object of the world: the screens' popup implements it. Main thread only.
class IWorldAnchoredPopup {
public:
    virtual ~IWorldAnchoredPopup() = default;
    // Stops the popup's running fades, places it over `target` (world bounds), fills it from `content` and
    // fades it in towards `colour`. Mode 0 is the hover popup of a part.
    virtual void Show(const Engine::Bounds& target, const PopupContent& content, int mode, Engine::Color colour) = 0;
    // Hides the popup and clears its content.
    virtual void Hide() = 0;
    // Keeps the popup over `target` as the camera moves; called every frame while it is shown.
    virtual void UpdatePosition(const Engine::Bounds& target) = 0;
};

// Stand-in until the screens' popup lands: shows nothing on screen and keeps what it was last asked, so
// the game runs and a reader (a debug view, a test) can see what would be shown.
class StandInWorldAnchoredPopup final : public IWorldAnchoredPopup {
public:
    void Show(const Engine::Bounds& target, const PopupContent& content, int mode, Engine::Color colour) override {
        anchor = target;
        shownContent = content;
        shownMode = mode;
        shownColour = colour;
        visible = true;
    }
    void Hide() override {
        shownContent = {};
        visible = false;
    }
    void UpdatePosition(const Engine::Bounds& target) override { anchor = target; }

    [[nodiscard]] bool shown() const { return visible; }
    [[nodiscard]] const PopupContent& content() const { return shownContent; }
    [[nodiscard]] const Engine::Bounds& target() const { return anchor; }
    [[nodiscard]] int mode() const { return shownMode; }
    [[nodiscard]] Engine::Color colour() const { return shownColour; }

private:
    Engine::Bounds anchor;
    PopupContent shownContent;
    int shownMode = 0;
    Engine::Color shownColour;
    bool visible = false;
};

} // namespace Ostrane::Kavi7::Screens
