#pragma once

#include <memory>

namespace Engine {
class Object;
}

namespace Ostrane::Kavi7::Editing {

class Command;
class CommandHistory;

// Runs a tool's command through the history and tells whether it went in. The history logs and drops a
// command that throws, so a tool can keep its state (and show no success) when the edit did not happen.
// Without a history the command is not run: an error names the tool (`context`) and false comes back.
bool RunToolCommand(CommandHistory* history, std::unique_ptr<Command> command, const Engine::Object* context);

} // namespace Ostrane::Kavi7::Editing
