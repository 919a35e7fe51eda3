#pragma once

namespace Engine {
class GameObject;
}

namespace Ostran::Core {

// The scene that shows the three clustering demos side by side with their debug drawing on, in view of
// one camera. Each demo has generated and clustered its items when Build returns.
class KMeansDemoScene {
public:
    static constexpr float DemoSpacing = 15.0f;

    // Builds into the active scene; returns the root, whose children are the boxes, 2-D and 3-D demos
    // (in that order) and the camera.
    static Engine::GameObject* Build();
};

} // namespace Ostran::Core
