/*
 * Forwards pause, resume and reveal requests to the session flow; each call looks the weak
 * reference up afresh, so a flow destroyed between two calls turns the later request into a no-op.
 */
#include "Ostrane.Kavi7/editing/SessionFlowControls.h"

#include "Ostrane.Kavi7/app/GameSessionFlow.h"

namespace Ostrane::Kavi7::Editing {

SessionFlowControls::SessionFlowControls(App::GameSessionFlow& flow) : flow(&flow) {}

void SessionFlowControls::SetPaused(bool paused, bool openMenu) {
    if (App::GameSessionFlow* live = flow.get()) {
        live->SetPaused(paused, openMenu);
    }
}

void SessionFlowControls::ResumePlayLoop() {
    if (App::GameSessionFlow* live = flow.get()) {
        live->ResumePlayLoop();
    }
}

void SessionFlowControls::StartReveal() {
    if (App::GameSessionFlow* live = flow.get()) {
        live->StartReveal();
    }
}

} // namespace Ostrane::Kavi7::Editing
