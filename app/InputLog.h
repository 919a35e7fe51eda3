#pragma once

#include <memory>

namespace Engine {
class InputActionAsset;
}

namespace Kavi7App {

// Loads the debug input actions, enables them and logs every started, performed and canceled event with
// its value ("input: Debug/Click performed 1"), so a test driving the real window can see its keys,
// clicks, moves and wheel steps arrive. Null (with an error logged) when the file cannot be read.
[[nodiscard]] std::unique_ptr<Engine::InputActionAsset> StartInputLog();

} // namespace Kavi7App
