#pragma once

namespace Ostrane::Kavi7::Screens {

// Whether the pointer is over the in-game toolbar, which blocks editing input. The toolbar panel
// implements it beside IToolbar; StandInToolbarPointer is a toolbar that is never hovered.
class IToolbarPointer {
public:
    virtual ~IToolbarPointer() = default;
    // True from the pointer entering the panel until it leaves.
    [[nodiscard]] virtual bool IsPointerOver() const = 0;
};

class StandInToolbarPointer final : public IToolbarPointer {
public:
    bool IsPointerOver() const override { return pointerOver; }
    bool pointerOver = false;
};

} // namespace Ostrane::Kavi7::Screens
