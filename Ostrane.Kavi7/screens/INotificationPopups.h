#pragma once

#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::Screens {

// The short messages that pop up over the game (an offer withdrawn, a picture that would not load). The
// screens' popup host implements it.
class INotificationPopups {
public:
    virtual ~INotificationPopups() = default;
    // The text is a localisation key of the popups' table.
    virtual void ShowMessage(const std::string& text) = 0;
    // Removes every popup shown.
    virtual void ClearPopups() = 0;
};

// Until the popup host lands: each message goes to the log, and the messages "on screen" are kept
// until cleared.
class StandInNotificationPopups final : public INotificationPopups {
public:
    void ShowMessage(const std::string& text) override {
        Engine::Debug::Log("Popup: " + text);
        messages.push_back(text);
    }
    void ClearPopups() override { messages.clear(); }

    [[nodiscard]] const std::vector<std::string>& shown() const { return messages; }

private:
    std::vector<std::string> messages;
};

} // namespace Ostrane::Kavi7::Screens
