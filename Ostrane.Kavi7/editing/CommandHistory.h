#pragma once

#include <memory>
#include <vector>

#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Ostrane.Kavi7/editing/Command.h"
#include "engine/core/Event.h"
#include "engine/di/Inject.h"

namespace Ostrane::Kavi7::App {
class ISaveService;
}

namespace Ostrane::Kavi7::Editing {

// The undo and redo stacks of the editing scene. Every edit goes through Execute, which runs it as a
// group of its own; an undo or redo step walks one group. No size limit: the history lasts as long as
// the scene.
//
// Nothing that a command throws leaves the history: Execute, Undo and Redo log the failure once, and a
// command that fails in Undo or Redo goes back to the stack it came from (then Changed is raised), so
// the stacks never claim an edit the city does not show. Main thread only.
class CommandHistory : public App::LoggingServiceBase {
public:
    using Dependencies = Engine::Deps<App::ISaveService>;
    explicit CommandHistory(App::ISaveService& saveService);

    // Marks the city unsaved, runs the command and keeps it for undo; the redo stack is dropped.
    // A null command or one that throws is logged and dropped (the unsaved flag stays set).
    void Execute(std::unique_ptr<Command> command);
    // Runs a command that joins the group the next Execute closes. Unguarded: a throw reaches the
    // caller. No unsaved flag, no Changed.
    void ExecuteChained(std::unique_ptr<Command> command);
    void Undo();
    void Redo();

    [[nodiscard]] bool CanUndo() const { return !undoStack.empty(); }
    [[nodiscard]] bool CanRedo() const { return !redoStack.empty(); }
    [[nodiscard]] int UndoCount() const { return static_cast<int>(undoStack.size()); }
    [[nodiscard]] int RedoCount() const { return static_cast<int>(redoStack.size()); }

    // After a pushed Execute and after every Undo or Redo that found commands.
    Engine::Event<> Changed;

private:
    enum class Direction { Back, Forward };
    void Step(Direction direction);
    void RaiseChanged();

    App::ISaveService* saveService;                  // the application's, which outlives the scene
    std::vector<std::unique_ptr<Command>> undoStack; // top = back
    std::vector<std::unique_ptr<Command>> redoStack;
};

} // namespace Ostrane::Kavi7::Editing
