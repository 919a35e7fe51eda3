#pragma once

#include <memory>

#include "engine/di/DiContainer.h"
#include "engine/di/Installer.h"
#include "engine/di/detail/InstallerList.h"
#include "engine/di/detail/TickableHooks.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// A container for one prefab instance (or scene object) and the objects below it, a child of the
// container that instantiates it. When a container instantiates the prefab (or its scene context
// starts), the context runs its installers, its hierarchy is injected from its container, then the
// container starts, all before any Awake of the instance. Destroying the game object disposes it.
// Add the installers in the prefab's builder.
class GameObjectContext : public Behaviour {
public:
    ~GameObjectContext() override;

    void AddInstaller(Installer& installer) { installers.Add(installer); }
    void AddInstaller(std::unique_ptr<Installer> installer) { installers.Add(std::move(installer)); }

    [[nodiscard]] bool IsInstalled() const { return contextContainer != nullptr; }
    // Throws InvalidOperationException before the context was installed.
    [[nodiscard]] DiContainer& container() const;

    void OnDestroy() override;

private:
    friend class DiContainer;

    DiContainer& Install(DiContainer& parent);
    void StartContainer();
    void Dispose() noexcept;

    detail::InstallerList installers;
    std::unique_ptr<DiContainer> contextContainer;
    detail::TickableHooks hooks;
};

} // namespace Engine
