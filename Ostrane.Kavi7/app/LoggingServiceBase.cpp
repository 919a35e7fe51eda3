/*
 * Builds one line from prefix, level and message, and passes it to the engine's log function for
 * that level.
 */
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"

#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::App {

void LoggingServiceBase::SetLogPrefix(std::string_view name, std::string_view tag) {
    prefix = "[" + std::string(name) + "]";
    tagText = tag;
}

// With the prefix "[Localisation]", an info message "Ready" becomes "[Localisation] info: Ready";
// before a prefix is set, the line starts at the level, with no leading space.
std::string LoggingServiceBase::Format(std::string_view level, std::string_view message) const {
    std::string line = prefix;
    if (!line.empty()) {
        line += ' ';
    }
    line += level;
    line += ": ";
    line += message;
    return line;
}

void LoggingServiceBase::Log(std::string_view message) const {
    Engine::Debug::Log(Format("info", message));
}

void LoggingServiceBase::LogWarning(std::string_view message) const {
    Engine::Debug::LogWarning(Format("warning", message));
}

void LoggingServiceBase::LogError(std::string_view message, const std::exception* exception) const {
    std::string line = Format("error", message);
    if (exception != nullptr) {
        // The separator marks where the service's message ends and the exception's text begins.
        line += " | ";
        line += exception->what();
    }
    Engine::Debug::LogError(line);
}

} // namespace Ostrane::Kavi7::App
