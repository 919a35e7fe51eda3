#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Ostran::Core {

// One dialog button: its label (shown on every text of the button) and what pressing it does. Closing
// the dialog, when it should close, is the action's job.
struct PopupButton {
    std::string label;
    std::function<void()> action;
};

// Everything a modal dialog shows and does; filled field by field by whoever asks for the dialog.
struct PopupRequest {
    // Replaced in the message by the whole seconds left while an auto-close countdown runs.
    static constexpr const char* CountdownPlaceholder = "{seconds}";

    std::string title;
    std::string message;
    std::vector<PopupButton> buttons; // one per button slot, in slot order
    bool autoClose = false;
    // The count shown starts at this value rounded down and drops by one each real-time second; below 1
    // the dialog closes itself (so a length below 1 closes it at once) and then onTimeout runs.
    float autoCloseSeconds = 0.0f;
    std::function<void()> onTimeout;
    std::function<void()> onClose; // the close button was pressed
    bool showCloseButton = true;
    // When set, links in the message are clickable and report their identifier here.
    std::function<void(const std::string& linkId)> linkAction;
    bool playSound = true;
    // When false the close button only calls onClose and leaves the dialog open.
    bool closeOnClose = true;
};

} // namespace Ostran::Core
