/*
 * Runs a command and judges success by undo depth: only an undo stack that is longer afterwards
 * counts as a made edit.
 */
#include "Ostrane.Kavi7/editing/RunToolCommand.h"

#include "Ostrane.Kavi7/editing/Command.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::Editing {

bool RunToolCommand(CommandHistory* history, std::unique_ptr<Command> command, const Engine::Object* context) {
    if (history == nullptr) {
        Engine::Debug::LogError("The tool has no command history, so its edit was not made; set up the "
                                "interaction controller with the scene's history",
                                context);
        return false;
    }
    const int before = history->UndoCount();
    // Ownership moves into the history here, so the command cannot be asked afterwards; the undo
    // count is compared instead.
    history->Execute(std::move(command));
    return history->UndoCount() > before;
}

} // namespace Ostrane::Kavi7::Editing
