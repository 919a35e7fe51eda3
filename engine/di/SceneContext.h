#pragma once

#include <memory>

#include "engine/di/DiContainer.h"
#include "engine/di/Installer.h"
#include "engine/di/detail/InstallerList.h"
#include "engine/di/detail/TickableHooks.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// The container of one scene, a child of the project container. Put it on a scene object, add the
// scene's installers, and call Run once the scene is built (its Start runs it at the latest, before
// any other behaviour's Start). Run installs, injects every injectable component of the scene
// (GameObjectContexts in it install their own containers), then starts the container: non-lazy
// objects, Initialize, and tickables driven by the frame loop. Destroying the object, as unloading
// the scene does, disposes the container: its IDisposables in reverse creation order, and every
// signal subscription made through its bus.
class SceneContext : public Behaviour {
public:
    SceneContext();
    ~SceneContext() override;

    void AddInstaller(Installer& installer) { installers.Add(installer); }
    void AddInstaller(std::unique_ptr<Installer> installer) { installers.Add(std::move(installer)); }

    // Once only; a second call is an error.
    void Run();
    [[nodiscard]] bool IsRunning() const { return sceneContainer != nullptr; }
    // Throws InvalidOperationException before Run.
    [[nodiscard]] DiContainer& container() const;

    void Start() override;
    void OnDestroy() override;

private:
    void Dispose() noexcept;

    detail::InstallerList installers;
    std::unique_ptr<DiContainer> sceneContainer;
    detail::TickableHooks hooks;
};

} // namespace Engine
