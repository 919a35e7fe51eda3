#pragma once

#include "Ostrane.Kavi7/screens/ISessionInfo.h"

namespace Ostrane::Kavi7::Screens {

// Until the screens' menu command set exists: no start prompt, the toolbar allowed, statistics allowed,
// and no session value in the file headers.
class StandInSessionInfo final : public ISessionInfo {
public:
    bool TryShowStartPrompt(std::function<void()>) override { return false; }
    [[nodiscard]] bool ToolbarAllowed() const override { return true; }
    void SetClockRunning(bool) override {}
    [[nodiscard]] Engine::Value HeaderValue() const override { return {}; }
    [[nodiscard]] bool StatisticsAllowed() const override { return true; }
};

} // namespace Ostrane::Kavi7::Screens
