#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Ostrane::Kavi7::App {

// Base of the services that log: every line carries the service's prefix and its level.
class LoggingServiceBase {
public:
    virtual ~LoggingServiceBase() = default;

    // Prefix "[name]"; the tag only decorates editor consoles, which this build has none of.
    void SetLogPrefix(std::string_view name, std::string_view tag = {});
    [[nodiscard]] const std::string& GetPrefix() const { return prefix; }

    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    // With an exception, its text follows the line.
    void LogError(std::string_view message, const std::exception* exception = nullptr) const;

private:
    [[nodiscard]] std::string Format(std::string_view level, std::string_view message) const;

    std::string prefix;
    std::string tagText;
};

} // namespace Ostrane::Kavi7::App
