#pragma once

#include <functional>

#include "engine/core/HookToken.h"

namespace Engine {

class Behaviour;

// What subsystems holding per-behaviour state (coroutines) hear about.
enum class BehaviourEvent {
    ObjectDeactivated, // its game object stopped being active in the hierarchy
    Destroyed,         // after OnDestroy, just before it is freed
};

// Drives the behaviours' callbacks; the frame loop calls these in frame order:
// RunFixedUpdate (per fixed step), RunStart, RunUpdate, RunLateUpdate, FlushDestroys, then rendering.
class Lifecycle {
public:
    static void RunFixedUpdate();
    // Start of every behaviour enabled since the last call, by execution order. Behaviours enabled by a
    // Start start in the same call.
    static void RunStart();
    static void RunUpdate();
    static void RunLateUpdate();
    // Finishes every Destroy called so far (and those called by the OnDestroy they trigger).
    static void FlushDestroys();
    // To every active and enabled behaviour of every loaded scene and the persistent scene.
    static void SendApplicationFocus(bool hasFocus);
    static void SendApplicationQuit();

    // While a batch is open, Awake and OnEnable caused by activation wait; closing the outermost batch
    // runs them by execution order, then creation order (scene start). Batches nest.
    static void BeginActivationBatch();
    static void EndActivationBatch();

    using BehaviourListener = std::function<void(Behaviour&, BehaviourEvent)>;
    // The listener stays registered while its token lives. Listeners survive ResetAll.
    static HookToken AddBehaviourListener(BehaviourListener listener);

    // Frees every scene and object without callbacks and clears the frame lists, pending destroys,
    // batches and execution orders: a clean slate for each test.
    static void ResetAll();
};

// Opens an activation batch for its lifetime.
class ActivationBatch {
public:
    ActivationBatch() { Lifecycle::BeginActivationBatch(); }
    ~ActivationBatch() { Lifecycle::EndActivationBatch(); }
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

} // namespace Engine
