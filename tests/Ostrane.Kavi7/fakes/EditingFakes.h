/*
 * Drives input tests frame by frame: the fixture resets the engine's global state, installs the
 * input update and ticks the frame loop by hand. The two doubles answer queries from public fields
 * that a test sets, and write calls as text lines into a vector the test owns. Handing one vector
 * to several doubles shows the order of calls across them. A derived fixture calls the base SetUp
 * first and the base TearDown last, since the globals have to outlast its own scene.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/records/IInteractable.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"

namespace Ostrane::Kavi7::Fakes {

// Frames with the input update installed and a scripted player; every test starts from devices at
// rest, no scenes and a manual clock.
class EditingInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::InputSystem::Reset();
        Engine::Cursor::Reset();
        hooks = Engine::InputSystem::Install(nullptr);
        // One frame runs right after the install, so a test body starts with the first tick
        // already behind it.
        Frame();
    }
    void TearDown() override {
        // Actions are destroyed while the hooks and the input system they were made under still
        // exist; the hooks are then emptied before the system resets.
        actions.clear();
        hooks = {};
        Engine::InputSystem::Reset();
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::Time::Reset();
    }

    static void Frame(float dt = 1.0f / 60.0f) { Engine::FrameLoop::Tick(dt); }

    // A button action on one control path, kept alive by the fixture.
    Engine::InputAction& Button(const std::string& path) {
        // Each action sits behind its own unique_ptr, so the returned reference stays valid when
        // the vector grows, until TearDown clears it.
        auto& action =
            *actions.emplace_back(std::make_unique<Engine::InputAction>(path, Engine::InputActionType::Button));
        action.AddBinding(path);
        return action;
    }
    Engine::InputAction& PointerPosition() {
        auto& action = *actions.emplace_back(std::make_unique<Engine::InputAction>(
            "Point", Engine::InputActionType::PassThrough, Engine::InputValueType::Vector2));
        action.AddBinding("<Mouse>/position");
        return action;
    }

    Engine::InputHooks hooks;
    std::vector<std::unique_ptr<Engine::InputAction>> actions;
};

// Logs what the pointer controller asks of it: "A.interact", "A.suspend", "A.resume".
class LoggingInteractable final : public Ostran::Core::IInteractable {
public:
    // The log is kept by address and written without a null check, so the vector must outlive this
    // object.
    LoggingInteractable(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(&log) {}

    void Interact() override { log->push_back(name + ".interact"); }
    // Interact leaves this flag alone; a test sets it to end the interaction.
    bool IsFinished() override { return finished; }
    void Suspend() override {
        suspended = true;
        log->push_back(name + ".suspend");
    }
    void Resume() override {
        suspended = false;
        log->push_back(name + ".resume");
    }
    bool IsSuspended() const override { return suspended; }
    bool AllowsSecondaryAction() override { return allowsSecondary; }
    Ostran::Core::CursorKind GetCursorKind() override { return cursor; }

    std::string name;
    std::vector<std::string>* log;
    bool finished = false;
    bool suspended = false;
    bool allowsSecondary = true;
    Ostran::Core::CursorKind cursor = Ostran::Core::CursorKind::System;
};

// A tool that records its calls ("A.enter(B)", "A.exit(-)", "A.pointer") and answers from its fields.
class FakeTool final : public Editing::IHoverTarget {
public:
    explicit FakeTool(std::string name, std::vector<std::string>* log = nullptr) : name(std::move(name)), log(log) {}

    void OnEnter(IHoverTarget* previous) override { Write(name + ".enter(" + NameOf(previous) + ")"); }
    void OnExit(IHoverTarget* next) override { Write(name + ".exit(" + NameOf(next) + ")"); }
    // The newest hits replace the earlier ones and the counter tells how many calls came; the log
    // is left untouched.
    void OnPointer(Editing::PointerHit all, Editing::PointerHit masked) override {
        lastAll = all;
        lastMasked = masked;
        ++pointerCalls;
    }
    Ostran::Core::CursorKind GetCursor() override { return cursor; }
    bool WantsCellHighlight() override { return highlight; }
    Engine::Vector3 Position() override { return {}; }
    bool CanRelease() override { return releasable; }

    // The cast yields null both for a null target and for one that is not a FakeTool, so both read
    // "-".
    static std::string NameOf(IHoverTarget* target) {
        auto* tool = dynamic_cast<FakeTool*>(target);
        return tool != nullptr ? tool->name : "-";
    }

    std::string name;
    std::vector<std::string>* log;
    Ostran::Core::CursorKind cursor = Ostran::Core::CursorKind::System;
    bool highlight = false;
    bool releasable = true;
    int pointerCalls = 0;
    Editing::PointerHit lastAll;
    Editing::PointerHit lastMasked;

private:
    void Write(std::string line) {
        // Without a log the tool still works, and its fields can be checked directly.
        if (log != nullptr) {
            log->push_back(std::move(line));
        }
    }
};

} // namespace Ostrane::Kavi7::Fakes
