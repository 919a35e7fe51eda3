/*
 * Drives behaviour callbacks from the shared State(), which holds a call list per phase, the queue
 * of pending destroys and the batch of delayed activations. The frame methods run one list each,
 * while Broadcast walks the scenes afresh for rare application events. Code that may run callbacks
 * works on Refs and checks them again before use, since a callback can destroy or deactivate what
 * comes next.
 */
#include "engine/scene/Lifecycle.h"

#include <algorithm>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/ExecutionOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/detail/SceneInternals.h"
#include "engine/scene/detail/SceneState.h"

namespace Engine {

using detail::Phase;
using detail::SceneInternals;
using detail::State;

namespace {

void RunPhase(Phase phase) {
    State().List(phase).RunPhaseCalls();
}

// Every active and enabled behaviour of the loaded scenes, then the persistent scene, in hierarchy order.
std::vector<Ref<Behaviour>> ActiveBehaviours() {
    std::vector<Scene*> scenes = SceneRegistry::LoadedScenes();
    // The persistent scene is not among the loaded scenes and exists only once something has asked
    // for it.
    if (State().persistent) {
        scenes.push_back(State().persistent.get());
    }
    std::vector<Ref<Behaviour>> result;
    for (Scene* scene : scenes) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            for (GameObject* object : SceneInternals::Subtree(*root)) {
                for (std::size_t i = 0; i < object->componentCount(); ++i) {
                    Behaviour* behaviour = SceneInternals::AsBehaviour(object->GetComponentAtIndex(i));
                    if (behaviour != nullptr && behaviour->isActiveAndEnabled()) {
                        result.emplace_back(behaviour);
                    }
                }
            }
        }
    }
    return result;
}

// Takes the whole list before the first call, so behaviours that a callback creates or enables are
// not called in this round, and those it destroys or disables are skipped by the check below.
template <class F>
void Broadcast(F call) {
    for (const Ref<Behaviour>& ref : ActiveBehaviours()) {
        Behaviour* behaviour = ref.get();
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) {
            continue;
        }
        GuardedCall([&] { call(*behaviour); }, behaviour, "A behaviour callback");
    }
}

} // namespace

void Lifecycle::RunFixedUpdate() {
    RunPhase(Phase::FixedUpdate);
}

void Lifecycle::RunStart() {
    SceneInternals::RunStartCallbacks();
}

void Lifecycle::RunUpdate() {
    RunPhase(Phase::Update);
}

void Lifecycle::RunLateUpdate() {
    RunPhase(Phase::LateUpdate);
}

void Lifecycle::FlushDestroys() {
    auto& queue = State().destroyQueue;
    // OnDestroy may queue more; those are finished in this flush too.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // An index and a copied Ref are used because a growing queue may reallocate, which would
        // invalidate iterators and references into it.
        Ref<Object> target = queue[i];
        DestroyImmediate(target.get());
    }
    queue.clear();
}

void Lifecycle::SendApplicationFocus(bool hasFocus) {
    Broadcast([hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Lifecycle::SendApplicationQuit() {
    Broadcast([](Behaviour& b) { b.OnApplicationQuit(); });
}

void Lifecycle::BeginActivationBatch() {
    ++State().batchDepth;
}

void Lifecycle::EndActivationBatch() {
    auto& state = State();
    // Closing without an open batch does nothing. With two nested batches the inner close takes
    // the depth from 2 to 1 and returns; the outer one reaches 0 and runs the callbacks.
    if (state.batchDepth == 0 || --state.batchDepth > 0) {
        return;
    }
    // Moved to a local, so that a batch opened by one of these callbacks fills a fresh vector and
    // not the one being walked.
    std::vector<Ref<Behaviour>> batch = std::move(state.batch);
    state.batch.clear();
    // Stable, so equal orders keep the order in which they were queued: 0, -5, 0 becomes -5 and
    // then the two zeros as they were. Destroyed entries sort as 0 and are skipped below.
    std::stable_sort(batch.begin(), batch.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
        const int orderA = a ? ExecutionOrder::Get(typeid(*a.get())) : 0;
        const int orderB = b ? ExecutionOrder::Get(typeid(*b.get())) : 0;
        return orderA < orderB;
    });
    for (const Ref<Behaviour>& ref : batch) {
        if (Behaviour* behaviour = ref.get(); behaviour != nullptr && behaviour->gameObject().activeInHierarchy()) {
            SceneInternals::ActivateBehaviour(*behaviour);
        }
    }
}

HookToken Lifecycle::AddBehaviourListener(BehaviourListener listener) {
    return State().listeners.Add(std::move(listener));
}

void Lifecycle::ResetAll() {
    auto& state = State();
    for (auto& list : state.lists) {
        list.Clear();
    }
    state.destroyQueue.clear();
    state.batch.clear();
    state.batchDepth = 0;
    // A raw pointer to a scene owned by the loaded list, so it is dropped before that list frees
    // its scenes.
    state.active = nullptr;
    state.loaded.clear();
    state.persistent.reset();
    state.templates.reset();
    ExecutionOrder::Clear();
}

} // namespace Engine
