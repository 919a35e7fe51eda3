/*
 * Gives a game object a child container in two phases: Install creates and fills it, then
 * StartContainer starts it and hooks up its tickables. Install must come first, because
 * StartContainer dereferences the container it stores. OnDestroy and the destructor both end in
 * Dispose.
 */
#include "engine/di/GameObjectContext.h"

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"

namespace Engine {

GameObjectContext::~GameObjectContext() {
    Dispose();
}

DiContainer& GameObjectContext::container() const {
    if (!contextContainer) {
        throw InvalidOperationException("The GameObjectContext on '" + gameObject().name() +
                                        "' has no container yet; instantiate its prefab through a DiContainer");
    }
    return *contextContainer;
}

void GameObjectContext::OnDestroy() {
    Dispose();
}

DiContainer& GameObjectContext::Install(DiContainer& parent) {
    contextContainer = parent.CreateSubContainer();
    contextContainer->SetContext(&gameObject(), true);
    installers.InstallAll(*contextContainer);
    return *contextContainer;
}

void GameObjectContext::StartContainer() {
    contextContainer->Start();
    hooks.Attach(contextContainer->tickables());
}

// Whichever caller comes second finds a null container and skips the disposal.
void GameObjectContext::Dispose() noexcept {
    // Detached first, so the hooks are gone before the container they serve.
    hooks.Detach();
    if (contextContainer) {
        GuardedCall([&] { contextContainer->Dispose(); }, this, "Disposing a game object context");
        contextContainer.reset();
    }
}

} // namespace Engine
