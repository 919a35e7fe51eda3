#pragma once

namespace Engine {
class Camera;
class GameObject;
} // namespace Engine

namespace Ostrane::Kavi7::Prototyping {

class BlockDragController;

// The sandbox on its own: a build surface of 10 × 10 at the origin, the four-mode pointer marker, the
// block drag controller over `camera` with a stackable cube as its block, and a dome of inward spheres.
// Nothing of the game takes part. Returns the controller; everything hangs under one root object.
BlockDragController& BuildPrototypingScene(Engine::Camera& camera);

} // namespace Ostrane::Kavi7::Prototyping
