/*
 * Switches the display to a new set of choices at once, then lets a dialog decide whether they
 * stay. ApplyDisplaySettings notes the old values in a Request, makes the changes and opens the
 * dialog; the dialog's actions lead to Keep, which stores the interface scale and frame rate, or
 * to Revert, which puts the noted values back. Whichever runs first marks the Request finished, so
 * one apply has one outcome. Initialize and Connect must both have run before the first apply.
 */
#include "Ostrane.Kavi7/app/SettingsService.h"

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Screen.h"

namespace Ostrane::Kavi7::App {

// Lives as long as a dialog action still holds it, through shared_ptr. It refers to the dialog by
// number only, so the two do not own each other.
struct SettingsService::Request {
    int scaleIndex = 0;
    int frameRate = 0;
    std::function<void()> keep;
    std::function<void()> revert;
    float previousRenderScale = 1.f;
    Engine::Resolution previousResolution;
    Engine::FullScreenMode previousMode = Engine::FullScreenMode::Windowed;
    int previousFrameRate = 0;
    int dialog = -1;
    bool finished = false; // keep or revert ran; a second close path does nothing
};

SettingsService::SettingsService(IWindowService& windowService, IAudioCuePlayer& cuePlayer)
    : windows(&windowService), cues(&cuePlayer) {}

void SettingsService::Connect(IApplicationService& app, ILocalisationService* texts) {
    application = &app;
    localisation = texts;
}

// Call it once: a second call would replace the settings object, and pointers handed out by
// Settings() would dangle.
void SettingsService::Initialize() {
    SetLogPrefix("Settings");
    Log("Display " + std::to_string(Engine::Screen::width()) + "x" + std::to_string(Engine::Screen::height()));
    Log("Full-screen mode " + std::to_string(static_cast<int>(Engine::Screen::fullScreenMode())));
    settings = std::make_unique<GameSettings>();
    Log("Settings ready");
}

// The fallback serves only when no localisation service is connected; with one, its answer is
// returned as it is, even for a key it lacks.
std::string SettingsService::Text(std::string_view key, std::string_view fallback) const {
    if (localisation == nullptr) {
        return std::string(fallback);
    }
    return localisation->GetLocalizedString(key, TextCategory::Settings);
}

void SettingsService::ApplyDisplaySettings(const DisplayChoice& choice, std::function<void()> revert,
                                           std::function<void()> keep) {
    // Both checks come before the first change, so a throw leaves the display as it was.
    if (application == nullptr || !settings) {
        throw Engine::InvalidOperationException(
            "Display settings applied before the settings service was initialised and connected");
    }
    const auto& options = application->FrameRateOptions();
    // With three options the indices 0 to 2 pass, while -1 and 3 throw.
    if (choice.frameRateIndex < 0 || choice.frameRateIndex >= static_cast<int>(options.size())) {
        throw Engine::IndexOutOfRangeException("Frame-rate option " + std::to_string(choice.frameRateIndex) +
                                               " is outside the list of " + std::to_string(options.size()));
    }
    auto request = std::make_shared<Request>();
    request->scaleIndex = choice.scaleIndex;
    request->frameRate = options[static_cast<size_t>(choice.frameRateIndex)].frameRate;
    request->keep = std::move(keep);
    request->revert = std::move(revert);
    // Taken from the stored setting, not from the list of options, so Revert can restore a rate
    // that has no index there.
    request->previousFrameRate = settings->FrameRate().Value();

    request->previousRenderScale = application->RenderScale();
    application->SetRenderScale(choice.renderScale);
    // True makes this a preview: the stored preset stays untouched, and Revert relies on that to
    // find the old one.
    windows->SetScalePreset(choice.scaleIndex, true);
    application->SetFrameRateIndex(choice.frameRateIndex);
    // Must be read before SetResolution below, or Revert would restore the new size.
    request->previousResolution = Engine::Resolution{Engine::Screen::width(), Engine::Screen::height(),
                                                     Engine::Screen::currentResolution().refreshRate};
    request->previousMode = Engine::Screen::fullScreenMode();
    Engine::Screen::SetResolution(choice.resolution.width, choice.resolution.height, choice.mode);

    Ostran::Core::PopupRequest popup;
    popup.title = Text("display.confirm.title", "Keep these display settings?");
    popup.message =
        Text("display.confirm.text", "Reverting in") + " " + Ostran::Core::PopupRequest::CountdownPlaceholder;
    // The dialog outlives this call; its actions hold the request, never the service's own state.
    popup.buttons.push_back({Text("display.confirm.keep", "Keep"), [this, request] { Keep(request); }});
    popup.buttons.push_back({Text("display.confirm.revert", "Revert"), [this, request] { Revert(request); }});
    popup.autoClose = true;
    popup.autoCloseSeconds = ConfirmSeconds;
    // No answer within the countdown counts as a revert, so a player who can't see the picture
    // gets the old one back.
    popup.onTimeout = [this, request] { Revert(request); };
    popup.onClose = [this, request] { Revert(request); };
    // The number exists only once ShowDialog returns; until then the request holds -1.
    request->dialog = windows->ShowDialog(std::move(popup));
}

void SettingsService::Keep(const std::shared_ptr<Request>& request) {
    if (request->finished) {
        return;
    }
    // Set before CloseDialog, so if closing runs onClose, the Revert it calls returns at once
    // instead of undoing what is being kept.
    request->finished = true;
    windows->CloseDialog(request->dialog);
    windows->SetScalePreset(request->scaleIndex, false);
    // Stored, so the next start runs at the chosen rate too.
    settings->FrameRate().SetValue(request->frameRate);
    // Runs after both values are stored, so the callback reads the new ones.
    if (request->keep) {
        request->keep();
    }
    cues->PlayOneShot(ConfirmCue);
}

void SettingsService::Revert(const std::shared_ptr<Request>& request) {
    if (request->finished) {
        return;
    }
    request->finished = true;
    windows->CloseDialog(request->dialog);
    // The preview never reached the stored preset, so that one is still the scale from before the
    // apply.
    windows->SetScalePreset(windows->StoredScalePreset(), false);
    application->SetRenderScale(request->previousRenderScale);
    Engine::Screen::SetResolution(request->previousResolution.width, request->previousResolution.height,
                                  request->previousMode);
    application->SetTargetFrameRate(request->previousFrameRate);
    if (request->revert) {
        request->revert();
    }
}

} // namespace Ostrane::Kavi7::App
