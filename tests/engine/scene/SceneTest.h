/*
 * Provides the fixture and the recording component that scene tests share. The fixture resets the
 * engine's global state around each test and can drive one frame by hand, while Recorder turns
 * engine callbacks into strings in the fixture's events list, whose order a test then compares.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine::Tests {

// Every scene test starts from and leaves a clean slate.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { Lifecycle::ResetAll(); }
    void TearDown() override { Lifecycle::ResetAll(); }

    // Start runs ahead of the updates, and queued destroys are flushed last, so an object
    // destroyed during Update still exists through LateUpdate. FixedUpdate is not part of it.
    static void Frame() {
        Lifecycle::RunStart();
        Lifecycle::RunUpdate();
        Lifecycle::RunLateUpdate();
        Lifecycle::FlushDestroys();
    }

    std::vector<std::string> events;
};

// Writes "<label>.<Callback>" into a shared list; hooks let a test act inside a callback.
class Recorder : public Behaviour {
public:
    using Hook = std::function<void(Recorder&)>;

    Recorder(std::vector<std::string>& events, std::string label) : label(std::move(label)), events(events) {}

    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void Start() override { Record("Start", onStart); }
    void FixedUpdate() override { Record("FixedUpdate", nullptr); }
    void Update() override { Record("Update", onUpdate); }
    void LateUpdate() override { Record("LateUpdate", nullptr); }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnApplicationFocus(bool hasFocus) override { Record(hasFocus ? "Focus" : "Blur", nullptr); }
    void OnApplicationQuit() override { Record("Quit", nullptr); }

    Hook onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    std::string label;

private:
    void Record(const char* callback, const Hook& hook) {
        // The entry is written before the hook runs, so events the hook causes come after it in
        // the list.
        events.push_back(label + "." + callback);
        if (hook) {
            Hook call = hook; // the hook may replace itself or destroy this behaviour
            call(*this);
        }
    }

    // Not owned: the list must outlive the component. TearDown resets the engine while the
    // fixture's list still exists.
    std::vector<std::string>& events;
};

} // namespace Engine::Tests
