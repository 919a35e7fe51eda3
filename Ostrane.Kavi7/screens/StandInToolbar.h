#pragma once

#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "Ostrane.Kavi7/screens/IToolbarPointer.h"

namespace Ostrane::Kavi7::Screens {

// Until the toolbar panel exists: nothing to show or hide, and never under the pointer, so editing
// input is always live.
class StandInToolbar final : public IToolbar, public IToolbarPointer {
public:
    void Show(bool) override { shown = true; }
    void Hide(bool) override { shown = false; }
    [[nodiscard]] bool IsPointerOver() const override { return false; }
    [[nodiscard]] bool IsShown() const { return shown; }

private:
    bool shown = false;
};

} // namespace Ostrane::Kavi7::Screens
