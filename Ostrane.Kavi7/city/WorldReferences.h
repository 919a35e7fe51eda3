#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Behaviour;
class Prefab;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Camera {
class ColorFlash;
class ShapesIndicator;
} // namespace Ostrane::Kavi7::Camera

namespace Ostrane::Kavi7::UI {
class MaterialHighlighter;
}

namespace Ostrane::Kavi7::City {

// What the play scene wires into the world grid. Grid positions are world offsets from `origin`
// compared with raw cell indices, so keep the cell size at 1 for queries and placement to agree.
struct WorldReferences {
    std::shared_ptr<Engine::Prefab> buildingPrefab; // the root of every building
    Engine::Ref<Engine::Transform> buildingParent;
    std::shared_ptr<Engine::Prefab> partPrefab; // the root of every part
    Engine::Ref<Engine::Transform> partParent;  // of parts that stand on their own
    Engine::Ref<Engine::Behaviour> cameraRig;
    Engine::Vector2 gridSize{128.f, 128.f}; // cells along x and z, before rounding
    Engine::Vector2 cellSize{1.f, 1.f};
    Engine::Vector3 origin; // world position of cell (0, 0)
    std::shared_ptr<Engine::Prefab> cellPrefab;
    Engine::Ref<Engine::Transform> cellParent;
    Engine::Ref<UI::MaterialHighlighter> edgeHighlighter; // on while the pointer is near the edge or off the map
    float edgeMargin = 0.1f;                              // width of the edge band, as a fraction of the grid size
    Engine::Ref<Camera::ColorFlash> placementFlash;
    Engine::Ref<Camera::ShapesIndicator> indicator;
};

} // namespace Ostrane::Kavi7::City
