#pragma once

#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "engine/core/Ref.h"

namespace Ostrane::Kavi7::App {
class GameSessionFlow;
}

namespace Ostrane::Kavi7::Editing {

// The session flow as editing drives it. Holds the flow weakly: once the scene's flow is gone the
// requests do nothing.
class SessionFlowControls final : public ISessionControls {
public:
    explicit SessionFlowControls(App::GameSessionFlow& flow);

    void SetPaused(bool paused, bool openMenu) override;
    void ResumePlayLoop() override;
    void StartReveal() override;

private:
    Engine::Ref<App::GameSessionFlow> flow;
};

} // namespace Ostrane::Kavi7::Editing
