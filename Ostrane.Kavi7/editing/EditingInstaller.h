#pragma once

namespace Engine {
class DiContainer;
}

namespace Ostrane::Kavi7::Editing {

// Binds the editing scene's history and the command factories. The container must already hold the
// save service, the statistics tracker and the city's ICityEditor; the unlock step's factory also needs
// the session controls and information, the toast notifier and the unlock tracker when it creates one.
void InstallEditingBindings(Engine::DiContainer& container);

} // namespace Ostrane::Kavi7::Editing
