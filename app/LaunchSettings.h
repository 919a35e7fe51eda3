#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Ostrane::Kavi7::App {
class IGameSettings;
}

namespace Kavi7App {

// Writes the settings named on the command line (--set name=value); throws Engine::ArgumentException
// for an unknown name or a bad value.
void ApplySettings(Ostrane::Kavi7::App::IGameSettings& settings,
                   const std::vector<std::pair<std::string, std::string>>& values);

} // namespace Kavi7App
