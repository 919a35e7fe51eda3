/*
 * Keeps one process-wide container that is built on demand from registered installers. Installers
 * collect in a static State until the first Instance call, which runs them in registration order,
 * starts the container and attaches its tick hooks. Later calls return the same object until Reset
 * drops it together with the installers.
 */
#include "engine/di/ProjectContext.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRegistry.h"

namespace Engine {

namespace {
struct State {
    std::vector<std::unique_ptr<Installer>> installers;
    std::unique_ptr<ProjectContext> instance;
    bool building = false;
};

State& GetState() {
    static State state;
    return state;
}
} // namespace

void ProjectContext::RegisterInstaller(std::unique_ptr<Installer> installer) {
    State& state = GetState();
    if (state.instance || state.building) {
        throw InvalidOperationException("ProjectContext::RegisterInstaller: the project container was already "
                                        "built; register installers before the first scene starts");
    }
    if (!installer) {
        throw ArgumentNullException("ProjectContext::RegisterInstaller: null installer");
    }
    state.installers.push_back(std::move(installer));
}

ProjectContext& ProjectContext::Instance() {
    State& state = GetState();
    if (!state.instance) {
        // While Build runs, instance is still null, so without this check a nested call would
        // start a second build.
        if (state.building) {
            throw InvalidOperationException("ProjectContext::Instance() called while the project container is "
                                            "being built; installers get their container as a parameter");
        }
        state.building = true;
        try {
            auto context = std::unique_ptr<ProjectContext>(new ProjectContext());
            context->Build(state.installers);
            // Published only after Build succeeds; a throw destroys the partial context and keeps
            // the installers, so the next call runs them all again.
            state.instance = std::move(context);
        } catch (...) {
            state.building = false;
            throw;
        }
        state.building = false;
    }
    return *state.instance;
}

bool ProjectContext::HasInstance() {
    return GetState().instance != nullptr;
}

// Registration is open again afterwards, but starts from an empty list.
void ProjectContext::Reset() {
    State& state = GetState();
    state.instance.reset();
    state.installers.clear();
}

// Also cleans up after a failed Build, when the hooks may not be attached yet. The container is
// disposed before its game object is destroyed.
ProjectContext::~ProjectContext() {
    hooks.Detach();
    projectContainer.Dispose();
    if (GameObject* object = contextObject.get()) {
        DestroyImmediate(object);
    }
}

void ProjectContext::Build(std::vector<std::unique_ptr<Installer>>& installers) {
    GameObject* object = GameObject::Create("ProjectContext");
    DontDestroyOnLoad(object);
    contextObject = Ref<GameObject>(object);
    projectContainer.SetContext(object, true);
    for (auto& installer : installers) {
        installer->InstallBindings(projectContainer);
    }
    // Every installer has run by now, so bindings may depend on those of later installers.
    projectContainer.Start();
    hooks.Attach(projectContainer.tickables());
}

} // namespace Engine
