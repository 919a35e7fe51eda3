/*
 * Gives a scene its own child of the project container. Run creates it, lets the installers bind,
 * injects the scene's objects, starts it and hooks its tickables to the frame loop. Start calls
 * Run if nobody did so earlier, and OnDestroy and the destructor both end in Dispose.
 */
#include "engine/di/SceneContext.h"

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/di/ProjectContext.h"
#include "engine/scene/ExecutionOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace {
// Runs before every other Start, so that the scene's components are injected by then.
constexpr int SceneContextOrder = -32000;
} // namespace

SceneContext::SceneContext() {
    ExecutionOrder::Set<SceneContext>(SceneContextOrder);
}

SceneContext::~SceneContext() {
    Dispose();
}

void SceneContext::Run() {
    if (sceneContainer) {
        throw InvalidOperationException("SceneContext::Run called twice on '" + gameObject().name() + "'");
    }
    sceneContainer = ProjectContext::Instance().container().CreateSubContainer();
    sceneContainer->SetContext(&gameObject(), false);
    installers.InstallAll(*sceneContainer);
    // Bindings must be in place before injection asks for them, so this follows InstallAll.
    for (GameObject* root : gameObject().scene()->GetRootGameObjects()) {
        sceneContainer->InjectGameObject(*root);
    }
    sceneContainer->Start();
    hooks.Attach(sceneContainer->tickables());
}

DiContainer& SceneContext::container() const {
    if (!sceneContainer) {
        throw InvalidOperationException("The SceneContext on '" + gameObject().name() +
                                        "' has not run yet; call Run once the scene is built");
    }
    return *sceneContainer;
}

void SceneContext::Start() {
    if (!sceneContainer) {
        Run();
    }
}

void SceneContext::OnDestroy() {
    Dispose();
}

void SceneContext::Dispose() noexcept {
    // The hooks go first, because their callbacks refer to the container's tickable manager. A
    // repeated call finds sceneContainer null and skips the disposal.
    hooks.Detach();
    if (sceneContainer) {
        GuardedCall([&] { sceneContainer->Dispose(); }, this, "Disposing a scene context");
        sceneContainer.reset();
    }
}

} // namespace Engine
