#pragma once

#include <optional>
#include <string_view>

namespace Ostrane::Kavi7::App {

// Screenshot sizes the player can pick, independent of the window. Stored by name.
enum class ScreenshotResolution { FullHd = 0, UltraHd = 1, UltraWide = 2, SuperUltraWide = 3 };

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

[[nodiscard]] std::string_view ToString(ScreenshotResolution value);
// Ignores letter case; nothing for a name no value has.
[[nodiscard]] std::optional<ScreenshotResolution> ParseScreenshotResolution(std::string_view name);
// Throws Engine::ArgumentOutOfRangeException naming a value outside the enumeration.
[[nodiscard]] PixelSize SizeOf(ScreenshotResolution value);

} // namespace Ostrane::Kavi7::App
