#pragma once

#include "Ostrane.Kavi7/screens/ISessionInfo.h"

namespace Ostrane::Kavi7::Screens {

// Until the screens' menu command set exists: no start prompt, the toolbar allowed, statistics allowed,
// no session value in the file headers, and notices that close at once.
class StandInSessionInfo final : public ISessionInfo {
public:
    bool TryShowStartPrompt(std::function<void()>) override { return false; }
    [[nodiscard]] bool ToolbarAllowed() const override { return true; }
    void SetClockRunning(bool) override {}
    [[nodiscard]] Engine::Value HeaderValue() const override { return {}; }
    [[nodiscard]] bool StatisticsAllowed() const override { return true; }
    void ShowNotice(std::function<void()> closed) override {
        if (closed) {
            closed();
        }
    }
};

} // namespace Ostrane::Kavi7::Screens
