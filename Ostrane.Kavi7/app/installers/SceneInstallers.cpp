#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/camera/StandInStylePresets.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "engine/di/DiContainer.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::App {

void MainSceneInstaller::InstallBindings(Engine::DiContainer& container) {
    Engine::GameObject* root = container.contextObject();
    Engine::GameObject* holder =
        Engine::GameObject::Create(std::string(VolumeName), root != nullptr ? &root->transform() : nullptr);
    Engine::Volume* global = holder->GetComponent<Engine::Volume>();
    if (global == nullptr) {
        global = holder->AddComponent<Engine::Volume>();
    }
    global->SetPriority(VolumePriority);
    global->SetWeight(1.f);
    global->SetIsGlobal(true);
    global->SetSharedProfile(std::make_shared<Engine::VolumeProfile>());
    created = Engine::Ref<Engine::Volume>(global);
    // The volume keeps the profile as long as the scene keeps the volume.
    container.BindInstance(*global->sharedProfile());
}

void GameSceneInstaller::InstallBindings(Engine::DiContainer& container) {
    container.BindInstance(settings);
    Engine::GameObject* root = container.contextObject();
    if (root == nullptr) {
        container.BindInterfacesAndSelfTo<GameSessionFlow, City::IWorldSession, Editing::ISessionControls>()
            .FromNewComponentOnNewGameObject()
            .AsSingle()
            .NonLazy();
    } else {
        container.BindInterfacesAndSelfTo<GameSessionFlow, City::IWorldSession, Editing::ISessionControls>()
            .FromNewComponentOn(root)
            .AsSingle()
            .NonLazy();
    }
    // The look presets are not built yet: a scene that binds none keeps the look it was built with.
    if (!container.HasBinding<Camera::IStylePresetService>()) {
        container.BindInterfacesAndSelfTo<Camera::StandInStylePresets, Camera::IStylePresetService>().AsSingle();
    }
    Editing::InstallEditingBindings(container);
}

void ToolbarInstaller::InstallBindings(Engine::DiContainer& container) {
    if (!container.HasBinding<Ui::UiPalette>()) {
        container.BindInstance(std::make_unique<Ui::UiPalette>(palette));
    }
}

void FeedbackInstaller::InstallBindings(Engine::DiContainer& container) {
    kept.reset();
    if (container.Resolve<IApplicationService>().FeedbackAvailable()) {
        kept = std::make_unique<Engine::FeedbackReport>();
        container.BindInstance(*kept);
    }
}

} // namespace Ostrane::Kavi7::App
