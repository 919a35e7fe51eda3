/*
 * Runs edits and keeps them on two stacks for undo and redo. A command enters the undo stack
 * through Execute or ExecuteChained, which differ in the group-end flag they set and in who sees a
 * failure. Undo and Redo share Step, which moves commands from one stack to the other, runs each
 * on the way and uses those flags to decide where to stop.
 */
#include "Ostrane.Kavi7/editing/CommandHistory.h"

#include <exception>
#include <string>

#include "Ostrane.Kavi7/app/ISaveService.h"
#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr const char* FailurePrefix = "An edit failed and was not recorded";
constexpr const char* StepFailurePrefix = "An undo or redo step failed; the edit stays where it was";

} // namespace

CommandHistory::CommandHistory(App::ISaveService& saveService) : saveService(&saveService) {
    SetLogPrefix("CommandHistory");
}

void CommandHistory::Execute(std::unique_ptr<Command> command) {
    try {
        saveService->SetHasUnsavedChanges(true);
        // The throw lands in this method's own catch, so a null command is logged like a failed
        // edit and the caller notices nothing.
        if (!command) {
            throw Engine::NullReferenceException("CommandHistory::Execute was given no command");
        }
        command->SetGroupEnd(true);
        command->Execute();
        // Reached only when the command did not throw: a failed one is destroyed with the
        // parameter, and the redo stack keeps its entries.
        undoStack.push_back(std::move(command));
        redoStack.clear();
        Changed.Invoke();
    } catch (const std::exception& e) {
        LogError(FailurePrefix, &e);
    } catch (...) {
        LogError(std::string(FailurePrefix) + " (it threw something that is not a std::exception)");
    }
}

void CommandHistory::ExecuteChained(std::unique_ptr<Command> command) {
    if (!command) {
        throw Engine::ArgumentNullException("CommandHistory::ExecuteChained was given no command");
    }
    // Left open, so an Undo that starts at the closing command above it carries on through this
    // one.
    command->SetGroupEnd(false);
    command->Execute();
    undoStack.push_back(std::move(command));
}

void CommandHistory::Undo() {
    Step(Direction::Back);
}

void CommandHistory::Redo() {
    Step(Direction::Forward);
}

void CommandHistory::Step(Direction direction) {
    auto& from = direction == Direction::Back ? undoStack : redoStack;
    auto& to = direction == Direction::Back ? redoStack : undoStack;
    if (from.empty()) {
        return;
    }
    bool started = false;
    while (true) {
        // The command changes stacks before it runs, as a listener looking at the stacks from inside
        // the command expects; a failure moves it back.
        to.push_back(std::move(from.back()));
        from.pop_back();
        // Refers to the command object, not to the vector's slot, so it stays valid while the
        // unique_ptr moves.
        Command& command = *to.back();
        try {
            direction == Direction::Back ? command.Undo() : command.Execute();
        } catch (const std::exception& e) {
            // Only the failing command returns; those this step already ran stay on the other
            // stack.
            from.push_back(std::move(to.back()));
            to.pop_back();
            LogError(StepFailurePrefix, &e);
            break;
        } catch (...) {
            from.push_back(std::move(to.back()));
            to.pop_back();
            LogError(std::string(StepFailurePrefix) + " (it threw something that is not a std::exception)");
            break;
        }
        started = started || command.IsGroupEnd();
        // Undo with Z (group end), A and B (chained) and C (group end) on the stack: C sets
        // started, B and A follow, and Z on top ends the step.
        if (from.empty() || (started && from.back()->IsGroupEnd())) {
            break;
        }
    }
    RaiseChanged();
}

void CommandHistory::RaiseChanged() {
    try {
        Changed.Invoke();
    } catch (const std::exception& e) {
        LogError("A listener of the history's changes failed", &e);
    } catch (...) {
        LogError("A listener of the history's changes threw something that is not a std::exception");
    }
}

} // namespace Ostrane::Kavi7::Editing
