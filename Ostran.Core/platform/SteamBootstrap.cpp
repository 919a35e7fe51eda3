/*
 * Keeps one component that brings up the store client, runs its callbacks and shuts it down. Awake
 * claims the shared handle and starts the client; the warning hook and the per-frame callbacks
 * depend on that having succeeded. OnDestroy clears the handle but not the once-per-run flag, so a
 * later instance throws in Awake unless ResetStatics ran in between.
 */
#include "Ostran.Core/platform/SteamBootstrap.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/store/StoreClient.h"

namespace Ostran::Core {

namespace {
bool initializedOnce = false;
Engine::Ref<SteamBootstrap> instance;
} // namespace

SteamBootstrap* SteamBootstrap::Instance() {
    if (SteamBootstrap* live = instance.get()) {
        return live;
    }
    return Engine::GameObject::Create(ObjectName)->AddComponent<SteamBootstrap>();
}

bool SteamBootstrap::Initialized() {
    return Instance()->initialized;
}

void SteamBootstrap::ResetStatics() {
    initializedOnce = false;
    instance.Reset();
}

void SteamBootstrap::OnWarningMessage(int, std::string_view text) {
    Engine::Debug::LogWarning(text);
}

void SteamBootstrap::Awake() {
    // A duplicate leaves before touching the client, so its own initialized flag stays false and
    // its Update does nothing.
    if (instance.get() != nullptr && instance.get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance = Engine::Ref<SteamBootstrap>(this);
    if (initializedOnce) {
        throw Engine::InvalidOperationException("The store client may be brought up only once per run.");
    }
    Engine::DontDestroyOnLoad(&gameObject());
    Engine::IStoreClient& client = Engine::StoreClient::Get();
    // A failed self-test is only logged; Init is still tried and alone decides the outcome.
    if (!client.CheckInterfacePacking()) {
        Engine::Debug::LogError("The store client's interface self-test failed.", this);
    }
    initialized = client.Init();
    if (!initialized) {
        Engine::Debug::LogError("The store client could not be brought up; store features are off.", this);
        return;
    }
    // Set only on success, so a failed start can be tried again by a later instance.
    initializedOnce = true;
}

void SteamBootstrap::OnEnable() {
    if (instance.get() == nullptr) {
        instance = Engine::Ref<SteamBootstrap>(this);
    }
    // The stored hook doubles as a marker, so enabling the component again does not register it
    // twice.
    if (initialized && !warningHook) {
        warningHook = &SteamBootstrap::OnWarningMessage;
        Engine::StoreClient::Get().SetWarningMessageHook(warningHook);
    }
}

void SteamBootstrap::Update() {
    if (initialized) {
        Engine::StoreClient::Get().RunCallbacks();
    }
}

void SteamBootstrap::OnDestroy() {
    // Compared by address: while this component is torn down its handle may already read as null.
    if (instance.UncheckedPointer() != this) {
        return;
    }
    instance.Reset();
    if (initialized) {
        Engine::StoreClient::Get().Shutdown();
    }
}

} // namespace Ostran::Core
