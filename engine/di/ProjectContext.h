#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/di/DiContainer.h"
#include "engine/di/Installer.h"
#include "engine/di/detail/TickableHooks.h"

namespace Engine {

// The application-wide container: built once, on first use, from the installers registered before
// that, and kept until Reset (application quit). Scene containers are its children. Its context object
// "ProjectContext" lives in the persistent scene; game objects the container makes go under it, so they
// survive scene changes. Its tickables are driven by the frame loop. Main thread only.
class ProjectContext {
public:
    // Adds an installer for the project container; it is an error once the container was built.
    static void RegisterInstaller(std::unique_ptr<Installer> installer);
    // Builds the context on first use: runs every registered installer in order, then starts the container.
    static ProjectContext& Instance();
    [[nodiscard]] static bool HasInstance();
    // Disposes the container and forgets the installers.
    static void Reset();

    [[nodiscard]] DiContainer& container() { return projectContainer; }
    [[nodiscard]] GameObject* gameObject() const { return contextObject.get(); }

    ProjectContext(const ProjectContext&) = delete;
    ProjectContext& operator=(const ProjectContext&) = delete;
    ~ProjectContext();

private:
    ProjectContext() = default;
    void Build(std::vector<std::unique_ptr<Installer>>& installers);

    DiContainer projectContainer;
    Ref<GameObject> contextObject;
    detail::TickableHooks hooks;
};

} // namespace Engine
