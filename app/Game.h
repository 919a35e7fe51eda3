#pragma once

#include "app/CommandLine.h"

namespace Kavi7App {

// Boots the engine, loads scene 0, runs frames until the game quits and shuts down. Returns the
// process exit code.
[[nodiscard]] int RunGame(const LaunchOptions& options);

} // namespace Kavi7App
