#pragma once

#include <optional>
#include <string>

namespace Ostrane::Kavi7::App {

class IApplicationService {
public:
    virtual ~IApplicationService() = default;
    // Lets the player choose an image file; nothing when they cancel.
    [[nodiscard]] virtual std::optional<std::string> OpenFileDialog() = 0;
};

} // namespace Ostrane::Kavi7::App
