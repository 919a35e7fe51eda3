#pragma once

#include <memory>
#include <vector>

#include "Ostrane.Kavi7/city/OfferDefinition.h"
#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"

namespace Engine {
class Camera;
class DiContainer;
class GameObject;
class SceneContext;
} // namespace Engine

namespace Ostrane::Kavi7::City {
class WorldGrid;
}

namespace Ostrane::Kavi7::Assets {

struct GameSceneOptions {
    // Cells along x and z; the shipped game plays on the default size.
    Engine::Vector2 gridSize{24.f, 24.f};
    // The shipped game has no special buildings to offer and no scenery around the map yet.
    City::OfferSettings offers;
    City::PropScatterSettings props;
};

// What BuildGameScene made. The materials live as long as this value: keep it while the scene shows.
// The objects belong to their scene, so this value only refers to them (null once they are gone).
struct GameScene {
    std::vector<std::unique_ptr<Engine::Material>> materials;
    Engine::Ref<Engine::SceneContext> context;
    Engine::Ref<City::WorldGrid> grid;
    Engine::Ref<Editing::InteractionController> controller;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Camera> previewCamera; // off; renders the catalog's item pictures
    Engine::Ref<Engine::GameObject> world;
};

// The play scene, built into the active scene: the sky, the sun, the camera looking down at the city,
// the disabled camera that renders the catalog's item pictures, the world object with its grid of
// shipped content, sky links and map collider, the editing controller with the game's input actions
// and its tools, and the scene context with the scene's installers (the main scene's volume, the
// world, the stand-in screens, the game scene's session flow, history and command factories, the
// offers, the scenery and the message popups). Runs the context at once, so the scene's services exist when
// it returns; the session starts at the scene's first frame.
//
// Needs the project context with the game's editing services (the pointer stack and the input
// actions) and the shipped content's prefabs (RegisterCityPrefabs, which this calls).
[[nodiscard]] GameScene BuildGameScene(const GameSceneOptions& options = {});

// Makes the scene's editing tools, each on its own object under `tools`, sets them up with the scene's
// services and puts them in the controller's slots. Call it before the controller and the tools wake.
void FillToolSlots(Editing::InteractionController& controller, Engine::DiContainer& scene, Engine::GameObject& tools);

} // namespace Ostrane::Kavi7::Assets
