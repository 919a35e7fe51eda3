// Behaviour's coroutine members: they live with the scheduler they drive.
#include "engine/core/Debug.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine {

namespace {

// Deactivating a game object or destroying a behaviour ends its coroutines; disabling it does not.
void EndCoroutinesWithTheirObject() {
    static const HookToken token = Lifecycle::AddBehaviourListener(
        [](Behaviour& behaviour, BehaviourEvent) { CoroutineScheduler::Main().StopAll(&behaviour); });
}

} // namespace

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    if (routine.IsEmpty()) {
        return {};
    }
    if (!gameObject().activeInHierarchy()) {
        Debug::LogError(
            "Coroutine couldn't be started because the game object '" + gameObject().name() + "' is inactive", this);
        return {};
    }
    EndCoroutinesWithTheirObject();
    return CoroutineScheduler::Main().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(CoroutineHandle handle) {
    CoroutineScheduler::Main().Stop(handle, this);
}

void Behaviour::StopAllCoroutines() {
    CoroutineScheduler::Main().StopAll(this);
}

} // namespace Engine
