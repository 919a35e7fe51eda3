#pragma once

namespace Ostrane::Kavi7::Editing {

// One edit of the city, undoable. The history owns executed commands; Execute also serves as redo.
class Command {
public:
    virtual ~Command() = default;

    virtual void Execute() = 0;
    virtual void Undo() = 0;
    // True once Execute ran, also when it skipped the edit; a repeated run may take a shorter transition.
    [[nodiscard]] bool Executed() const { return executed; }
    // Whether this command closes an undo group; set by the history when it runs the command.
    [[nodiscard]] bool IsGroupEnd() const { return groupEnd; }
    void SetGroupEnd(bool value) { groupEnd = value; }

protected:
    void MarkExecuted() { executed = true; }

private:
    bool executed = false;
    bool groupEnd = false;
};

} // namespace Ostrane::Kavi7::Editing
