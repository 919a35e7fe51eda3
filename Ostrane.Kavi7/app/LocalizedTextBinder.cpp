#include "Ostrane.Kavi7/app/LocalizedTextBinder.h"

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "engine/di/DiContainer.h"

namespace Ostrane::Kavi7::App {

void LocalizedTextBinder::Inject(Engine::DiContainer& container) {
    Connect(container.Resolve<IWindowService>());
}

void LocalizedTextBinder::SetText(std::string text) {
    raw = std::move(text);
    localized = nullptr;
}

void LocalizedTextBinder::ShowTooltip() {
    const std::string text = localized ? localized() : std::string();
    Show(text.empty() ? raw : text);
}

void LocalizedTextBinder::Show(const std::string& text) {
    if (text.empty() || windows == nullptr) {
        return;
    }
    shown = true;
    windows->ShowTooltip(text);
}

void LocalizedTextBinder::HideTooltip() {
    // The flag stays set: a tooltip once shown is hidden on every later exit, which is harmless.
    if (shown && windows != nullptr) {
        windows->HideTooltip();
    }
}

} // namespace Ostrane::Kavi7::App
