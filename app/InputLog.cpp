/*
 * Turns input action events into log lines. StartInputLog loads the asset, LogEvents hooks three
 * listeners onto each action of each map, and on an event the listener builds its line through
 * ValueText and Number. The caller keeps the returned asset for as long as the logging should go
 * on.
 */
#include "app/InputLog.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/input/InputActionAsset.h"

namespace Kavi7App {

using namespace Engine;

namespace {

std::string Number(float value) {
    // %g drops trailing zeros, so 1.0 logs as "1" and 0.5 as "0.5".
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string ValueText(const InputAction::CallbackContext& context) {
    const InputValue value = context.action().ReadValueAsObject();
    if (value.vector) {
        return "(" + Number(value.value.x) + ", " + Number(value.value.y) + ")";
    }
    return Number(value.value.x);
}

void LogEvents(InputAction& action) {
    const auto line = [](const char* what) {
        // Captures the bare pointer, which stays valid because the three calls below pass string
        // literals.
        return [what](const InputAction::CallbackContext& context) {
            Debug::Log("input: " + context.action().fullName() + " " + what + " " + ValueText(context));
        };
    };
    (void)action.started.Add(line("started"));
    (void)action.performed.Add(line("performed"));
    (void)action.canceled.Add(line("canceled"));
}

} // namespace

std::unique_ptr<InputActionAsset> StartInputLog() {
    std::unique_ptr<InputActionAsset> asset;
    try {
        asset = InputActionAsset::Load("Input/DebugInput");
    } catch (const std::exception& error) {
        Debug::LogError(std::string("Cannot log input: ") + error.what());
        return nullptr;
    }
    for (const auto& map : asset->actionMaps()) {
        for (const auto& action : map->actions()) {
            LogEvents(*action);
        }
    }
    // Enabled only after the actions have their listeners, so no early event goes unlogged.
    asset->Enable();
    Debug::Log("input: logging " + asset->name());
    return asset;
}

} // namespace Kavi7App
