/*
 * Assembles the playable city scene in code: sky, cameras, world, input and one tool for each
 * editing slot. BuildGameScene first creates the scene objects and collects references to them,
 * then hands those references to the installers and runs the scene context, which fills the
 * container. Only after that can FillToolSlots resolve the command factories and services that the
 * tools are set up with. The editing object stays inactive throughout, so the controller and its
 * tools start with their slots and dependencies in place. GameScene owns the materials, while the
 * sky and the brush markers hold plain pointers to them, so it has to outlive their use.
 */
#include "assets/Prefabs/GameScene.h"

#include <memory>
#include <string>

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"
#include "Ostrane.Kavi7/camera/ColorFlash.h"
#include "Ostrane.Kavi7/camera/FixedCameraView.h"
#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/city/CameraPreviewRenderer.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/city/WorldInstaller.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/ClickEditToolA.h"
#include "Ostrane.Kavi7/editing/ClickEditToolB.h"
#include "Ostrane.Kavi7/editing/GameInputActions.h"
#include "Ostrane.Kavi7/editing/GridCursorA.h"
#include "Ostrane.Kavi7/editing/HeightTool.h"
#include "Ostrane.Kavi7/editing/HoverHighlighter.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/editing/IdleHoverTarget.h"
#include "Ostrane.Kavi7/editing/MoveHandleTool.h"
#include "Ostrane.Kavi7/editing/ObjectBrushTool.h"
#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "Ostrane.Kavi7/editing/PartCommands.h"
#include "Ostrane.Kavi7/editing/PartHoverDispatcher.h"
#include "Ostrane.Kavi7/editing/PlacementMarkerTool.h"
#include "Ostrane.Kavi7/editing/PointerHoverDispatcher.h"
#include "Ostrane.Kavi7/editing/PositionCommands.h"
#include "Ostrane.Kavi7/editing/RotateToolA.h"
#include "Ostrane.Kavi7/editing/RotateToolB.h"
#include "Ostrane.Kavi7/editing/SurfacePieceTool.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "Ostrane.Kavi7/editing/TrailDrawTool.h"
#include "Ostrane.Kavi7/editing/VariantPreviewTool.h"
#include "Ostrane.Kavi7/screens/CanvasTextEntryDialogs.h"
#include "Ostrane.Kavi7/screens/IWorldAnchoredPopup.h"
#include "Ostrane.Kavi7/screens/StandInToolbar.h"
#include "Ostrane.Kavi7/ui/MaterialHighlighter.h"
#include "assets/Prefabs/AudioContent.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/di/DiContainer.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/effects/Disc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::Assets {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

// The interface the session and the tools drive, until the screens are built: a toolbar that is never
// shown and never under the pointer, a part popup that shows nothing, and plain text-entry dialogs.
class ScreenStandInsInstaller final : public Engine::Installer {
public:
    void InstallBindings(Engine::DiContainer& container) override {
        container.Bind<Screens::IToolbar, Screens::IToolbarPointer>().To<Screens::StandInToolbar>().AsSingle();
        container.Bind<Screens::IWorldAnchoredPopup>().To<Screens::StandInWorldAnchoredPopup>().AsSingle();
        // The dialogs are bound under their concrete class as well as the interface, so code that
        // needs the canvas version itself can resolve it directly.
        container.Bind<Screens::ITextEntryDialogs, Screens::CanvasTextEntryDialogs>()
            .To<Screens::CanvasTextEntryDialogs>()
            .AsSingle();
    }
};

// The scene takes ownership and the caller gets a borrowed pointer. The vector stores unique_ptrs,
// so adding more materials may move the owners but not the materials, and pointers handed out
// earlier stay valid.
Engine::Material* NewMaterial(GameScene& scene, const char* shader, Color color) {
    scene.materials.push_back(std::make_unique<Engine::Material>(Engine::Shader::Find(shader)));
    Engine::Material* material = scene.materials.back().get();
    material->SetColor(color);
    return material;
}

// The sky material goes into scene.materials as well, because the render settings are given a
// plain pointer and something has to keep the material alive.
void BuildSky(GameScene& scene) {
    scene.materials.push_back(std::make_unique<Engine::Material>(Engine::Shader::Find("Skybox/Procedural")));
    Engine::RenderSettings::SetSkybox(scene.materials.back().get());
    Engine::RenderSettings::SetAmbientLight(Color(0.32f, 0.34f, 0.4f, 1));
    GameObject* sun = GameObject::Create("Sun");
    // A directional light shines the same way everywhere, so only the rotation matters and no
    // position is set.
    sun->transform().SetRotation(Engine::Quaternion::Euler(55, -35, 0));
    auto* light = sun->AddComponent<Engine::Light>();
    light->SetType(Engine::LightType::Directional);
    light->SetColor(Color(1, 0.96f, 0.88f, 1));
}

// The map: cell (0, 0) at the origin, one unit per cell, and a collider whose top is the ground, so
// the pointer's ray finds the grid and the grid reads its bounds from it.
GameObject& BuildWorld(City::WorldReferences& references, Engine::Vector2 size) {
    // Fills the references that BuildGameScene later moves into the world installer. The WorldGrid
    // component is not added here; the caller puts it on the returned object, next to this
    // collider.
    GameObject& world = *GameObject::Create("World");
    auto* map = world.AddComponent<Engine::BoxCollider>();
    // Cells are centred on whole coordinates, so the map reaches half a unit beyond the first and
    // last cell. With a 10 by 10 grid the centre is (4.5, -0.5, 4.5), which gives x and z from
    // -0.5 to 9.5 and y from -1 to 0, putting the top face at height 0.
    map->SetCenter({(size.x - 1.f) / 2.f, -0.5f, (size.y - 1.f) / 2.f});
    map->SetSize({size.x, 1.f, size.y});
    world.AddComponent<City::SkyLinkManager>();
    references.gridSize = size;
    references.buildingPrefab = std::make_shared<Engine::Prefab>(BuildingRootPrefab());
    references.partPrefab = std::make_shared<Engine::Prefab>(PartRootPrefab());
    // The builder adds nothing, so a cell made from this prefab starts as a bare object.
    references.cellPrefab = std::make_shared<Engine::Prefab>("Cell", [](GameObject&) {});
    // Each pair joins an object name to the address of the field that receives it, so the
    // assignment through the pointer writes straight into references. The names decay to const
    // char*, which gives the three pairs one type and lets them share a list. The new objects are
    // children of the world and share its lifetime.
    for (auto [name, parent] :
         {std::pair{"Cells", &references.cellParent}, std::pair{"Buildings", &references.buildingParent},
          std::pair{"Parts", &references.partParent}}) {
        *parent = Engine::Ref<Engine::Transform>(&GameObject::Create(name, &world.transform())->transform());
    }
    references.edgeHighlighter = Engine::Ref<UI::MaterialHighlighter>(
        GameObject::Create("Edge Highlight", &world.transform())->AddComponent<UI::MaterialHighlighter>());
    references.placementFlash = Engine::Ref<Camera::ColorFlash>(
        GameObject::Create("Placement Flash", &world.transform())->AddComponent<Camera::ColorFlash>());
    return world;
}

// Gives each tool an object of its own under the tools object and returns the component, which
// that object owns. When called from BuildGameScene the parent hierarchy is inactive, so a tool
// can be set up before it becomes active.
template <class Tool>
Tool& NewTool(GameObject& tools, const char* name) {
    return *GameObject::Create(name, &tools.transform())->AddComponent<Tool>();
}

// A red disc under what the remove tools would remove.
Engine::Disc& RemoverDisc(GameObject& tool) {
    // Radius 1 with thickness 0.08 makes a thin outline. The disc is a child of its remover, so it
    // moves and is destroyed with it.
    auto* disc = GameObject::Create("Disc", &tool.transform())->AddComponent<Engine::Disc>();
    disc->SetType(Engine::DiscType::Ring);
    disc->SetRadius(1.f);
    disc->SetThickness(0.08f);
    return *disc;
}

// Creates the four building tools before the dispatcher, because the dispatcher is initialised
// with pointers to them. The tools are siblings under the tools object, not children of the
// dispatcher. The command factories are fetched with Resolve, so their bindings must be installed
// by now.
Editing::IHoverTarget& BuildingDispatcher(GameObject& tools, Engine::DiContainer& scene,
                                          const Editing::ToolServices& services, Editing::IHoverTarget& idle) {
    using namespace Editing;
    // The controller is taken out of services, so the caller has to fill that before calling here.
    InteractionController* controller = services.controller.get();
    auto& move = NewTool<MoveHandleTool>(tools, "Move Handle");
    move.Setup(services, &scene.Resolve<MoveBuildingCommand::Factory>());
    auto& height = NewTool<HeightTool>(tools, "Height Handle");
    height.Setup(services, &scene.Resolve<SetBuildingHeightCommand::Factory>());
    auto& rotate = NewTool<RotateToolB>(tools, "Building Rotation");
    rotate.Setup(services, &scene.Resolve<RotateBuildingCommand::Factory>());
    auto& remover = NewTool<ClickEditToolB>(tools, "Building Remover");
    Engine::Disc& disc = RemoverDisc(remover.gameObject());
    // One disc serves as both the shape to colour and the disc to place, so the two fields point
    // at the same component.
    remover.Init({.colourShape = &disc,
                  .disc = &disc,
                  .attachCue = std::string(AudioContent::ToolAttachCue),
                  .clickCue = std::string(AudioContent::RemoveCue),
                  .controller = controller,
                  .factory = &scene.Resolve<RemoveBuildingCommand::Factory>(),
                  .cues = services.cues});
    auto& dispatcher = NewTool<PointerHoverDispatcher>(tools, "Building Dispatcher");
    // The idle target is the one that also fills the controller's idle slots, so the dispatcher
    // falls back on the same object instead of a second idle tool.
    dispatcher.Init({&idle, &move, &rotate, &height, &remover, &scene.Resolve<City::WorldGrid>(), controller});
    return dispatcher;
}

// Follows the same pattern as BuildingDispatcher, but rotation is reached through the highlighter:
// the dispatcher itself gets only the highlighter and the remover.
Editing::IHoverTarget& PartDispatcher(GameObject& tools, Engine::DiContainer& scene,
                                      const Editing::ToolServices& services) {
    using namespace Editing;
    InteractionController* controller = services.controller.get();
    // The popup is optional, hence TryResolve. It is looked up once so that the highlighter and
    // the dispatcher work with the same one.
    auto* popup = scene.TryResolve<Screens::IWorldAnchoredPopup>();
    auto& rotate = NewTool<RotateToolA>(tools, "Part Rotation");
    rotate.Setup(services, &scene.Resolve<RotateObjectCommand::Factory>());
    auto& highlighter = NewTool<HoverHighlighter>(tools, "Part Highlighter");
    // The ghost gets a mesh filter and no renderer here; the highlighter receives the filter to
    // work with.
    auto* ghost = GameObject::Create("Ghost", &highlighter.transform())->AddComponent<Engine::MeshFilter>();
    highlighter.Init({ghost, &rotate, controller, popup});
    auto& remover = NewTool<ClickEditToolA>(tools, "Part Remover");
    Engine::Disc& disc = RemoverDisc(remover.gameObject());
    remover.Init({.colourShape = &disc,
                  .disc = &disc,
                  .attachCue = std::string(AudioContent::ToolAttachCue),
                  .clickCue = std::string(AudioContent::RemoveCue),
                  .controller = controller,
                  .factory = &scene.Resolve<RemovePartCommand::Factory>(),
                  .cues = services.cues});
    auto& dispatcher = NewTool<PartHoverDispatcher>(tools, "Part Dispatcher");
    dispatcher.Init({&highlighter, &remover, controller, popup});
    return dispatcher;
}

// A small bead on each item the brush would touch.
Engine::Prefab MarkerPrefab(Engine::Material* material) {
    // The builder runs later, whenever a marker is made from the prefab, and it has captured the
    // material as a plain pointer. The material must therefore outlive the prefab, which is why
    // the caller creates it through NewMaterial.
    return Engine::Prefab("Brush Marker", [material](GameObject& root) {
        root.AddComponent<Camera::NoiseWobbleMarker>();
        GameObject* bead = GameObject::Create("Bead", &root.transform());
        // The scale is set on the bead and not on the root, so the root that carries the wobble
        // component keeps its own scale. The beads share one mesh and one material, so recolouring
        // that material changes them all.
        bead->transform().SetLocalScale({0.12f, 0.12f, 0.12f});
        bead->AddComponent<Engine::MeshFilter>()->SetSharedMesh(
            Engine::Primitives::Shared(Engine::PrimitiveType::Sphere));
        bead->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    });
}

// The controller reads the game's editing actions; the project container loaded them.
void BindInput(Editing::InteractionController& controller) {
    // Reads from the project container because the scene's own container is not filled yet when
    // this is called. The project context must therefore exist before the scene is built. The
    // references store the addresses of the actions, so the resolved object has to stay alive as
    // long as the controller uses them.
    auto& input = Engine::ProjectContext::Instance().container().Resolve<Editing::GameInputActions>();
    Editing::InputReferences& refs = controller.references;
    auto reference = [](Engine::InputAction& action) { return Engine::InputActionReference(&action); };
    refs.primaryAction = reference(input.Editing().Primary());
    refs.secondaryAction = reference(input.Editing().Secondary());
    refs.modifierAction = reference(input.Editing().Modifier());
    refs.auxiliaryAction = reference(input.Editing().Auxiliary());
    refs.tertiaryAction = reference(input.Editing().Tertiary());
    refs.undoAction = reference(input.Editing().Undo());
    refs.redoAction = reference(input.Editing().Redo());
    refs.snapModifierAction = reference(input.Editing().SnapModifier());
}

// Frames the same area in x and z that the map collider in BuildWorld covers, so a change to the
// cell layout has to be made in both places. The bounds are centred on height 0, so they run from
// -0.5 to 0.5 vertically instead of lying below the ground.
void BuildCamera(GameScene& scene, Engine::Vector2 size) {
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<Engine::Camera>();
    camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
    auto* view = object->AddComponent<Camera::FixedCameraView>();
    view->Frame(Engine::Bounds({(size.x - 1.f) / 2.f, 0.f, (size.y - 1.f) / 2.f}, {size.x, 1.f, size.y}));
    scene.camera = Engine::Ref<Engine::Camera>(camera);
}

// The build menu's pictures of items without an icon of their own come from a camera of their own, off
// so that it never draws the city; it looks down at each model from the front, a little from the side.
std::shared_ptr<City::IItemPreviewRenderer> BuildPreviewCamera(GameScene& scene) {
    GameObject* object = GameObject::Create("Preview Camera");
    object->transform().SetRotation(Engine::Quaternion::Euler(25, 35, 0));
    auto* camera = object->AddComponent<Engine::Camera>();
    camera->SetEnabled(false);
    scene.previewCamera = Engine::Ref<Engine::Camera>(camera);
    // The renderer is handed the camera by reference; the camera itself belongs to the preview
    // object in the scene.
    return std::make_shared<City::CameraPreviewRenderer>(*camera);
}

} // namespace

GameScene BuildGameScene(const GameSceneOptions& options) {
    GameScene scene;
    // First of the scene's roots, so it goes first when the scene unloads: the session unregisters the
    // city from the saves while the city still stands.
    GameObject& root = *GameObject::Create("Game Scene");
    auto* context = root.AddComponent<Engine::SceneContext>();
    scene.context = Engine::Ref<Engine::SceneContext>(context);
    // Done before the context runs, since the content catalog names its prefabs by the ids
    // registered here.
    RegisterCityPrefabs("City");
    BuildSky(scene);
    BuildCamera(scene, options.gridSize);

    City::WorldReferences references;
    GameObject& world = BuildWorld(references, options.gridSize);
    scene.world = Engine::Ref<GameObject>(&world);
    // Added to the object that already has the map collider, because the grid takes its bounds
    // from that collider.
    scene.grid = Engine::Ref<City::WorldGrid>(world.AddComponent<City::WorldGrid>());

    // The controller wakes once the context has injected it and its slots are filled.
    GameObject& editing = *GameObject::Create("Editing");
    // Has to come before AddComponent: a component added to an active object would wake at once,
    // with nothing injected and no tools in its slots.
    editing.SetActive(false);
    auto* controller = editing.AddComponent<Editing::InteractionController>();
    scene.controller = Engine::Ref<Editing::InteractionController>(controller);
    BindInput(*controller);

    City::ContentLoaderSettings content = CityContentSettings();
    // The content settings come without a preview renderer, as it depends on a camera that exists
    // only in this scene.
    content.previewRenderer = BuildPreviewCamera(scene);
    City::WorldInstallerOptions worldOptions;
    worldOptions.markerPrefab = MarkerPrefab(NewMaterial(scene, "Unlit/Color", Color(1, 1, 1, 1)));
    worldOptions.controllerHost = &editing;
    context->AddInstaller(std::make_unique<App::MainSceneInstaller>());
    // The references and the content settings are moved into the installer, so neither may be used
    // after this line. The world is passed by reference and the controller host by pointer; both
    // are objects of this scene.
    context->AddInstaller(
        std::make_unique<City::WorldInstaller>(world, std::move(references), std::move(content), worldOptions));
    context->AddInstaller(std::make_unique<ScreenStandInsInstaller>());
    context->AddInstaller(std::make_unique<App::GameSceneInstaller>(App::SessionFlowSettings{}));
    context->AddInstaller(std::make_unique<App::OfferInstaller>(options.offers));
    context->AddInstaller(std::make_unique<App::PropInstaller>(options.props));
    context->AddInstaller(std::make_unique<App::NotificationInstaller>());
    // Installers have to be added before this call, and whatever resolves from the scene container
    // has to come after it.
    context->Run();
    // The tools object is created under the still inactive editing object, so the tools are held
    // back together with the controller until the next line activates them.
    FillToolSlots(*controller, context->container(), *GameObject::Create("Tools", &editing.transform()));
    editing.SetActive(true);
    // Returning the scene moves the owners of the materials but not the materials, so the pointers
    // held by the sky and the marker prefab remain valid.
    return scene;
}

// Which tool serves each slot is the scene's choice:
// - idle, and over nothing of the city: the idle target;
// - the ground: the grid cursor, painting in mode 0 and erasing in mode 2 (the remove mode);
// - buildings: the building dispatcher (move handle near the base, height handle on the top, rotation
//   in between, the remover in mode 2);
// - parts: the part dispatcher (the highlighter with part rotation, the remover in mode 2);
// - a picked building: the placement marker;
// - mode 1 paints with the brush, mode 3 places surface pieces, mode 4 places variants.
void FillToolSlots(Editing::InteractionController& controller, Engine::DiContainer& scene, GameObject& tools) {
    using namespace Editing;
    auto* grid = &scene.Resolve<City::WorldGrid>();
    // Sound is optional here, unlike the grid, the signal bus and the window stack, which are
    // fetched with Resolve and must be bound.
    auto* cues = scene.TryResolve<App::IAudioCuePlayer>();
    auto* signals = &scene.Resolve<Engine::SignalBus>();
    // Filled in completely before the first Setup call, because the tools and both dispatcher
    // helpers are given this same bundle.
    ToolServices services;
    services.controller = Engine::Ref<InteractionController>(&controller);
    services.windows = &scene.Resolve<IWindowStack>();
    services.cues = cues;
    services.signals = signals;
    services.grid = Engine::Ref<City::WorldGrid>(grid);
    // The same structure that BindInput filled with input actions; the tool slots are its other
    // half, and writing through this reference changes the controller directly.
    InputReferences& slots = controller.references;

    auto& idle = NewTool<IdleHoverTarget>(tools, "Idle");
    // One idle tool fills both slots, so having no target and being idle behave alike.
    slots.idleTool = &idle;
    slots.noTargetTool = &idle;

    auto& placement = NewTool<PlacementMarkerTool>(tools, "Placement Marker");
    placement.Setup(services, &scene.Resolve<PlaceBuildingCommand::Factory>(), scene.TryResolve<Screens::IToolbar>());
    slots.placementTool = &placement;

    // Makes a separate brush on each call. The grid cursor and mode 1 each get their own, so
    // neither shares stroke state with the other, although both paint through the same kind of
    // command.
    auto newPaintBrush = [&](const char* name) -> TrailDrawTool& {
        auto& paint = NewTool<TrailDrawTool>(tools, name);
        paint.Setup(services, scene.Resolve<PaintPositionsCommand::Factory>(), {});
        return paint;
    };
    auto& erase = NewTool<ObjectBrushTool>(tools, "Erase Brush");
    erase.Setup(services, scene.Resolve<ErasePositionsCommand::Factory>(), {});
    auto& cursor = NewTool<GridCursorA>(tools, "Grid Cursor");
    // The order of the two brushes matters: the first paints and the second erases.
    cursor.Init({&newPaintBrush("Ground Paint Brush"), &erase, &controller, grid});
    slots.groundTool = &cursor;
    slots.mode1Tool = &newPaintBrush("Paint Brush");

    // Built after the idle tool, which the building dispatcher needs. Each helper returns its
    // dispatcher as a hover target, so the slot sees a single tool while the dispatcher chooses
    // among several.
    slots.buildingTool = &BuildingDispatcher(tools, scene, services, idle);
    slots.partTool = &PartDispatcher(tools, scene, services);

    auto& pieces = NewTool<SurfacePieceTool>(tools, "Surface Pieces");
    // The empty braces leave the last argument at its default value.
    pieces.Setup(services, &scene.Resolve<PlacePartCommand::Factory>(), {});
    slots.mode3Tool = &pieces;

    auto& variants = NewTool<VariantPreviewTool>(tools, "Variant Preview");
    // Uses the same command factory type as the placement marker, so placing a variant and placing
    // a picked building go through the same kind of command.
    variants.Setup(services, &scene.Resolve<PlaceBuildingCommand::Factory>(), {});
    slots.mode4Tool = &variants;
}

} // namespace Ostrane::Kavi7::Assets
