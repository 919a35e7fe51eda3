/*
 * Maps setting names from the command line onto the game's settings, converting each text to the
 * number type its setting takes.
 */
#include "app/LaunchSettings.h"

#include <charconv>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "engine/core/Exceptions.h"

namespace Kavi7App {

namespace {

template <class T>
T Parse(const std::string& name, const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "60fps" yields 60 but stops at "f", and "1.5" read as
    // int stops at the dot. Empty text fails through the error code.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw Engine::ArgumentException("--set " + name + " needs a number, got '" + text + "'");
    }
    return value;
}

} // namespace

void ApplySettings(Ostrane::Kavi7::App::IGameSettings& game,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    // Pairs apply in order: a repeated name ends with its last value, and the pairs ahead of a bad
    // one are already written when the exception leaves.
    for (const auto& [name, text] : values) {
        if (name == "frameRate") {
            game.FrameRate().SetValue(Parse<int>(name, text));
        } else if (name == "uiScalePreset") {
            game.UiScalePreset().SetValue(Parse<int>(name, text));
        } else if (name == "generalVolume") {
            game.GeneralVolume().SetValue(Parse<float>(name, text));
        } else if (name == "musicVolume") {
            game.BusOneVolume().SetValue(Parse<float>(name, text));
        } else if (name == "cameraSpeed") {
            game.CameraSpeed().SetValue(Parse<float>(name, text));
        } else {
            throw Engine::ArgumentException("--set: no setting named '" + name + "'");
        }
    }
}

} // namespace Kavi7App
