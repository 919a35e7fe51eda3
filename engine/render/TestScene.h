#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"

namespace Engine {

class Camera;
class GameObject;

// What BuildTestScene made. The materials live as long as this value: keep it while the scene shows.
struct TestScene {
    std::vector<std::unique_ptr<Material>> materials;
    Camera* camera = nullptr;
    GameObject* ground = nullptr;
    std::vector<GameObject*> boxes;
};

// A small lit scene in the active scene: a ground plane, a few coloured boxes, a sun, a warm point
// light, the procedural sky and a main camera looking at it all. Stands in for the game's scenes.
[[nodiscard]] TestScene BuildTestScene();

} // namespace Engine
