#pragma once

#include <memory>
#include <vector>

#include "engine/di/Installer.h"

namespace Engine::detail {

// The installers of a context in the order they were added; some owned, some (MonoInstallers) not.
class InstallerList {
public:
    void Add(Installer& installer) { installers.push_back(&installer); }
    void Add(std::unique_ptr<Installer> installer) {
        installers.push_back(installer.get());
        owned.push_back(std::move(installer));
    }
    void InstallAll(DiContainer& container) const {
        for (Installer* installer : installers) {
            installer->InstallBindings(container);
        }
    }

private:
    std::vector<Installer*> installers;
    std::vector<std::unique_ptr<Installer>> owned;
};

} // namespace Engine::detail
