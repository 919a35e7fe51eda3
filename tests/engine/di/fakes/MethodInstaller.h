/*
 * Stores a callable and runs it on the container whenever InstallBindings is called, with Make
 * wrapping it for owners that take a unique_ptr. Whatever the callable captures by reference must
 * outlive the installer.
 */
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/di/Installer.h"

namespace Engine::Tests {

// An installer whose bindings are a lambda, for tests.
class MethodInstaller : public Installer {
public:
    explicit MethodInstaller(std::function<void(DiContainer&)> install) : install(std::move(install)) {}
    void InstallBindings(DiContainer& container) override { install(container); }

    static std::unique_ptr<Installer> Make(std::function<void(DiContainer&)> install) {
        return std::make_unique<MethodInstaller>(std::move(install));
    }

private:
    std::function<void(DiContainer&)> install;
};

} // namespace Engine::Tests
