#pragma once

namespace Engine {
class DiContainer;
}

namespace Ostrane::Kavi7::Editing {

// Binds the editing scene's history and the command factories. The container must already hold the
// save service, the statistics tracker and the city's ICityEditor.
void InstallEditingBindings(Engine::DiContainer& container);

} // namespace Ostrane::Kavi7::Editing
