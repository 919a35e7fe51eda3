/*
 * Drives a real CommandHistory with commands that write their runs and undos to a shared log, so
 * that call order, stack counts, Changed notifications and save service calls can be compared
 * exactly. The history owns the commands it is given, while the tests read results through the
 * log, a change counter and the fake save service. Besides the plain walk through execute, undo
 * and redo, the tests pin down chained groups, the dropped redo stack, and commands that throw or
 * are null.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "engine/core/Debug.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Logs "A.do" and "A.undo"; can be told to throw in either.
class LoggingCommand final : public Command {
public:
    LoggingCommand(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Execute() override {
        // Logged before the throw below, so a failed attempt still leaves its entry.
        log.push_back(name + ".do");
        if (failExecute) {
            throw std::runtime_error(name + " cannot be done");
        }
        // Reached only when nothing was thrown, so a failed run is not marked as executed.
        MarkExecuted();
    }
    void Undo() override {
        log.push_back(name + ".undo");
        if (failUndo) {
            throw std::runtime_error(name + " cannot be undone");
        }
    }

    std::string name;
    std::vector<std::string>& log;
    bool failExecute = false;
    bool failUndo = false;
};

class CommandHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)history.Changed.Add([this] { ++changes; });
    }

    std::unique_ptr<LoggingCommand> Make(const std::string& name) {
        return std::make_unique<LoggingCommand>(name, log);
    }

    Fakes::FakeSaveService save;
    // Must be declared after save, which its initializer uses.
    CommandHistory history{save};
    std::vector<std::string> log;
    int changes = 0;
};

TEST_F(CommandHistoryTest, ExecuteUndoRedoWalkOneCommandAndRaiseChangedEachTime) {
    history.Execute(Make("A"));
    EXPECT_TRUE(save.unsaved);
    EXPECT_TRUE(history.CanUndo());
    history.Undo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(changes, 2);
    history.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"A.do", "A.undo", "A.do"}));
    EXPECT_EQ(changes, 3);
    // Undo and redo are not new edits: only Execute told the save service.
    EXPECT_EQ(save.unsavedCalls, 1);
}

// With A and B done, one undo leaves A to undo and B to redo. Executing C drops B, so the two
// later undos log C.undo and then A.undo.
TEST_F(CommandHistoryTest, ExecuteAfterUndoDropsTheRedoStack) {
    history.Execute(Make("A"));
    history.Execute(Make("B"));
    history.Undo();
    history.Execute(Make("C"));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoCount(), 2);
    history.Undo();
    history.Undo();
    EXPECT_EQ(log.back(), "A.undo");
    EXPECT_EQ(log[log.size() - 2], "C.undo");
}

// X closes its own group. A and B stay in an open group until C joins and closes it, so one Undo
// takes all three back in reverse and one Redo runs them forward again.
TEST_F(CommandHistoryTest, ChainedCommandsUndoAndRedoWithTheGroupTheNextExecuteCloses) {
    history.Execute(Make("X"));
    history.ExecuteChained(Make("A"));
    history.ExecuteChained(Make("B"));
    EXPECT_EQ(changes, 1); // chained runs raise nothing
    history.Execute(Make("C"));
    log.clear();
    history.Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"C.undo", "B.undo", "A.undo"}));
    EXPECT_EQ(history.UndoCount(), 1); // X stays
    log.clear();
    history.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"A.do", "B.do", "C.do"}));
    EXPECT_EQ(history.RedoCount(), 0);
}

TEST_F(CommandHistoryTest, AThrowingExecuteIsLoggedOnceAndRecordsNothing) {
    history.Execute(Make("A"));
    history.Undo();
    const int changesBefore = changes;
    save.unsaved = false;
    auto failing = Make("B");
    failing->failExecute = true;
    Engine::LogCapture capture;
    history.Execute(std::move(failing));
    history.Execute(nullptr);
    // One error is for B throwing, the other for the null command.
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 2u);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "B cannot be done"));
    EXPECT_EQ(history.UndoCount(), 0);
    EXPECT_EQ(history.RedoCount(), 1); // A is still there to redo
    EXPECT_EQ(changes, changesBefore);
    // The flag was cleared above, so it was set again during these calls although neither was
    // recorded.
    EXPECT_TRUE(save.unsaved);
}

// A failing undo or redo leaves the command on the stack it came from, raises Changed once and logs once,
// so the buttons and the city agree; the next try runs the same command again.
TEST_F(CommandHistoryTest, AThrowingUndoOrRedoPutsTheCommandBack) {
    for (const bool failInUndo : {true, false}) {
        SCOPED_TRACE(failInUndo ? "undo" : "redo");
        Fakes::FakeSaveService localSave;
        CommandHistory local(localSave);
        int localChanges = 0;
        (void)local.Changed.Add([&] { ++localChanges; });
        auto command = Make("A");
        // Ownership moves to the history, so this borrowed pointer is how the test switches
        // failures on and off later. It stays valid because the command remains on one of the two
        // stacks.
        LoggingCommand* a = command.get();
        local.Execute(std::move(command));
        if (!failInUndo) {
            local.Undo();
        }
        // Set only after the setup calls have succeeded, so that just the undo or redo under test
        // fails.
        a->failUndo = failInUndo;
        a->failExecute = !failInUndo;
        const int before = localChanges;
        Engine::LogCapture capture;
        failInUndo ? local.Undo() : local.Redo();
        EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
        EXPECT_EQ(localChanges, before + 1);
        EXPECT_EQ(local.UndoCount(), failInUndo ? 1 : 0);
        EXPECT_EQ(local.RedoCount(), failInUndo ? 0 : 1);
        a->failUndo = false;
        a->failExecute = false;
        failInUndo ? local.Undo() : local.Redo();
        EXPECT_EQ(local.UndoCount(), failInUndo ? 0 : 1);
        EXPECT_EQ(local.RedoCount(), failInUndo ? 1 : 0);
    }
}

TEST_F(CommandHistoryTest, EmptyStacksDoNothing) {
    Engine::LogCapture capture;
    history.Undo();
    history.Redo();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(capture.Entries().empty());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
