#pragma once

#include <functional>

#include "engine/io/Value.h"

namespace Ostrane::Kavi7::Screens {

// What the application knows about the current play session and its first-use prompts. The screens'
// menu command set implements it.
class ISessionInfo {
public:
    virtual ~ISessionInfo() = default;
    // True when a start prompt is shown first; `finished` then runs once it closes. False when there is
    // none (and `finished` is not called).
    virtual bool TryShowStartPrompt(std::function<void()> finished) = 0;
    [[nodiscard]] virtual bool ToolbarAllowed() const = 0;
    virtual void SetClockRunning(bool running) = 0;
    // Written unchanged into the header of every save and of the profile.
    [[nodiscard]] virtual Engine::Value HeaderValue() const = 0;
    [[nodiscard]] virtual bool StatisticsAllowed() const = 0;
    // A one-button notice (the one shown before the player's own picture goes on a part); `closed` runs
    // when it is dismissed and may be empty.
    virtual void ShowNotice(std::function<void()> closed) = 0;
};

} // namespace Ostrane::Kavi7::Screens
