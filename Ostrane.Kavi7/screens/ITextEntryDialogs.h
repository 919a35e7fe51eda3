#pragma once

#include <functional>
#include <string>

#include "Ostran.Core/records/PopupRequest.h"

namespace Ostrane::Kavi7::Screens {

// The window manager's text-entry dialog: a modal dialog with one line of input under a caption. The
// screens' window manager implements it.
class ITextEntryDialogs {
public:
    virtual ~ITextEntryDialogs() = default;
    // Shows the request with `text` in the input under `caption`; `changed` runs with the input's text as
    // the player types. Returns the dialog's id, or 0 when no dialog can be shown (nothing runs then).
    virtual int Open(Ostran::Core::PopupRequest request, const std::string& caption, const std::string& text,
                     std::function<void(const std::string&)> changed) = 0;
    // What the input of the open dialog holds; empty for an id that is not open.
    [[nodiscard]] virtual std::string EnteredText(int dialog) const = 0;
    // Closing runs none of the request's actions; an id that is not open is ignored.
    virtual void Close(int dialog) = 0;
};

// Until the window manager lands: no dialog can be shown.
class StandInTextEntryDialogs final : public ITextEntryDialogs {
public:
    int Open(Ostran::Core::PopupRequest, const std::string&, const std::string&,
             std::function<void(const std::string&)>) override {
        return 0;
    }
    [[nodiscard]] std::string EnteredText(int) const override { return {}; }
    void Close(int) override {}
};

} // namespace Ostrane::Kavi7::Screens
