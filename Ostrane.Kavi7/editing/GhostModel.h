#pragma once

#include <memory>

#include "engine/math/Color.h"

namespace Engine {
class Material;
class MeshFilter;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Editing {

// The see-through copy of a part's model that the part tools lay over the part, for a tool whose scene
// gives none: a child of `parent` drawn with a transparent material of `colour`, which `material` then
// owns (the tool keeps it as long as the ghost).
Engine::MeshFilter* AddGhostModel(Engine::Transform& parent, Engine::Color colour,
                                  std::unique_ptr<Engine::Material>& material);

} // namespace Ostrane::Kavi7::Editing
