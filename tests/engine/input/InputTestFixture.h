/*
 * Gives the input tests a clean, windowless frame loop and helpers that record action callbacks as
 * text. SetUp resets the global systems and installs the input update; a test then queues virtual
 * input and calls Frame() to have it processed. TearDown removes the hooks before it resets the
 * systems they belong to.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Cursor.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"

namespace Engine::Tests {

// Frames with the input update installed and a virtual player; each test starts from devices at rest.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        InputSystem::Reset();
        Cursor::Reset();
        // No window: input comes from VirtualInput alone. This follows the resets, so the hooks go
        // into a fresh frame loop.
        hooks = InputSystem::Install(nullptr);
        Frame(); // the rest state is the previous frame's
    }
    void TearDown() override {
        hooks = {};
        InputSystem::Reset();
        FrameLoop::Reset();
        Time::Reset();
    }

    // Runs one frame at once, with a sixtieth of a second by default, so the tests do not depend
    // on real time.
    static void Frame(float dt = 1.0f / 60.0f) { FrameLoop::Tick(dt); }

    // Records "started(1)", "performed(1)", "canceled(0)" with the float value read in the callback.
    static void RecordFloat(InputAction& action, std::vector<std::string>& log) {
        // The log is captured by reference and must outlive the action's callbacks; the label is
        // captured by value, as the parameter ends with this call.
        const auto entry = [&log](const char* what) {
            return [&log, what](const InputAction::CallbackContext& c) {
                log.push_back(std::string(what) + "(" + Format(c.ReadValue<float>()) + ")");
            };
        };
        (void)action.started.Add(entry("started"));
        (void)action.performed.Add(entry("performed"));
        (void)action.canceled.Add(entry("canceled"));
    }
    // Reads no value, so it also suits vector actions, where RecordFloat would throw.
    static void RecordPhases(InputAction& action, std::vector<std::string>& log) {
        (void)action.started.Add([&log](const InputAction::CallbackContext&) { log.push_back("started"); });
        (void)action.performed.Add([&log](const InputAction::CallbackContext&) { log.push_back("performed"); });
        (void)action.canceled.Add([&log](const InputAction::CallbackContext&) { log.push_back("canceled"); });
    }
    // Six decimals are cut to the shortest form: "120.000000" becomes "120." and then "120", while
    // 0.5 stays "0.5". The point stops the trimming, so the zero of 120 is kept.
    static std::string Format(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
        return s;
    }

    // Owns the installed input update; assigning an empty value removes it.
    InputHooks hooks;
};

} // namespace Engine::Tests
