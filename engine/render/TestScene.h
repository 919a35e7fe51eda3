#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace Engine {

class Camera;
class GameObject;

// What BuildTestScene made. The materials live as long as this value: keep it while the scene shows.
// The objects belong to their scene, so this value only refers to them (null once they are gone).
struct TestScene {
    std::vector<std::unique_ptr<Material>> materials;
    Ref<Camera> camera;
    Ref<GameObject> ground;
    std::vector<Ref<GameObject>> boxes;
};

// A small lit scene in the active scene: a ground plane, a few coloured boxes, a sun, a warm point
// light, the procedural sky and a main camera looking at it all. Stands in for the game's scenes.
[[nodiscard]] TestScene BuildTestScene();

} // namespace Engine
