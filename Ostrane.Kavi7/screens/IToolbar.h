#pragma once

namespace Ostrane::Kavi7::Screens {

// The in-game toolbar as editing uses it. The toolbar panel implements it; StandInToolbar is a toolbar
// that is never hovered.
class IToolbar {
public:
    virtual ~IToolbar() = default;
    // True from the pointer entering the panel until it leaves.
    [[nodiscard]] virtual bool IsPointerOver() const = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
};

class StandInToolbar final : public IToolbar {
public:
    bool IsPointerOver() const override { return pointerOver; }
    void Hide() override { shown = false; }
    void Show() override { shown = true; }

    bool pointerOver = false;
    bool shown = true;
};

} // namespace Ostrane::Kavi7::Screens
