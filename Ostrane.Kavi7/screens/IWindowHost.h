#pragma once

namespace Engine {
class EventSystem;
}

namespace Ostrane::Kavi7::Screens {

// What the pointer controller hands on to the screens' window manager. The window manager implements
// it; until it exists, StandInWindowHost answers as a game with no windows open.
class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    // The UI event system; its selection is cleared when an interactable finishes. May be null.
    [[nodiscard]] virtual Engine::EventSystem* GetEventSystem() = 0;
    // While true the session's play clock stands still.
    [[nodiscard]] virtual bool IsAnyWindowOpen() = 0;
    virtual void SelectWindow(int index) = 0;
    // Told false when an interactable on the pointer stack has finished (a window or popup closed).
    virtual void SetWindowOpen(bool open) = 0;
    // The menu key: opens or closes the main menu.
    virtual void ToggleMenu() = 0;
};

// Stand-in until the window manager lands: no windows, nothing to toggle.
class StandInWindowHost final : public IWindowHost {
public:
    Engine::EventSystem* GetEventSystem() override { return nullptr; }
    bool IsAnyWindowOpen() override { return false; }
    void SelectWindow(int) override {}
    void SetWindowOpen(bool) override {}
    void ToggleMenu() override {}
};

} // namespace Ostrane::Kavi7::Screens
