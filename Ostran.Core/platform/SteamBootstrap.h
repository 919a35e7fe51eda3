#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostran::Core {

// Brings the store client up once per run, delivers its callbacks every frame and shuts it down. Lives on
// its own object that survives scene loads, exists at most once and creates itself on first use.
class SteamBootstrap final : public Engine::Behaviour {
public:
    static constexpr const char* ObjectName = "Steam Bootstrap";

    // The live instance, created first when there is none.
    [[nodiscard]] static SteamBootstrap* Instance();
    // Whether the live instance (created first when needed) brought the store client up.
    [[nodiscard]] static bool Initialized();
    // Forgets the instance and that the client was ever up; for a clean start before any instance exists.
    static void ResetStatics();
    // The store client's warning hook: writes the text to the log as a warning.
    static void OnWarningMessage(int severity, std::string_view text);

    [[nodiscard]] bool IsInitialized() const { return initialized; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool initialized = false;
    std::function<void(int, std::string_view)> warningHook;
};

} // namespace Ostran::Core
