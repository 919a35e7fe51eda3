#pragma once

#include <functional>
#include <string>

#include "engine/di/Inject.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::App {

class IWindowService;

// Shows a raw or localised text as the tooltip of its object while the pointer is over it.
class LocalizedTextBinder : public Engine::Behaviour, public Engine::IInjectable {
public:
    void Inject(Engine::DiContainer& container) override;
    void Connect(IWindowService& windowService) { windows = &windowService; }

    // Sets the raw text and clears the localised one.
    void SetText(std::string text);
    // The localised text in the current locale; empty for none.
    void SetLocalized(std::function<std::string()> text) { localized = std::move(text); }

    // Pointer enter and exit.
    void ShowTooltip();
    void HideTooltip();

private:
    void Show(const std::string& text);

    IWindowService* windows = nullptr; // the application's
    std::string raw;
    std::function<std::string()> localized;
    bool shown = false;
};

} // namespace Ostrane::Kavi7::App
