/*
 * Assembles the prototyping sandbox in code: ground, dome, pointer marker and block drag
 * controller, all under one root. The root stays inactive while components are added and their
 * fields filled in, and is activated as the last step. Blocks are not placed here; the controller
 * receives a prefab whose function builds one on demand.
 */
#include "Ostrane.Kavi7.Prototyping/PrototypingScene.h"

#include <memory>
#include <string>

#include "Ostrane.Kavi7.Prototyping/AboveGroundRenderer.h"
#include "Ostrane.Kavi7.Prototyping/BlockDragController.h"
#include "Ostrane.Kavi7.Prototyping/BuildSurface.h"
#include "Ostrane.Kavi7.Prototyping/DragMarker.h"
#include "Ostrane.Kavi7.Prototyping/MeshCombiner.h"
#include "Ostrane.Kavi7.Prototyping/StackBlock.h"
#include "engine/input/Mouse.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Prototyping {

namespace {

// Returns the renderer so that a caller can point another component at it, as the block prefab
// does.
Engine::MeshRenderer& AddShape(Engine::GameObject& object, Engine::PrimitiveType type) {
    object.AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(type));
    return *object.AddComponent<Engine::MeshRenderer>();
}

// A unit cube that stacks, with a top half that hides below the ground.
std::shared_ptr<Engine::Prefab> BlockPrefab() {
    return std::make_shared<Engine::Prefab>("Block", [](Engine::GameObject& root) {
        root.AddComponent<Engine::BoxCollider>()->SetCenter({0.0f, 0.5f, 0.0f});
        Engine::GameObject& body = *Engine::GameObject::Create("Body", &root.transform());
        // Raised by half its height, like the collider, the unit cube spans y 0 to 1, which puts
        // the block's origin on its underside.
        body.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        auto* visible = body.AddComponent<AboveGroundRenderer>();
        visible->target = Engine::Ref<Engine::Renderer>(&AddShape(body, Engine::PrimitiveType::Cube));
        // Added after the body, so the AboveGroundRenderer that StackBlock::Awake searches for
        // already exists. The lift limit replaces the default of 2.
        root.AddComponent<StackBlock>()->maxLift = 3.0f;
    });
}

DragMarker& BuildMarker(Engine::Transform& parent) {
    Engine::GameObject& object = *Engine::GameObject::Create("Marker", &parent);
    auto* marker = object.AddComponent<DragMarker>();
    // In DragMarkerMode order: sphere for Idle, cylinder for OverSurface, prism for OverBlock,
    // cube for Dragging.
    constexpr Engine::PrimitiveType Shapes[DragMarker::ModeCount] = {
        Engine::PrimitiveType::Sphere, Engine::PrimitiveType::Cylinder, Engine::PrimitiveType::Prism,
        Engine::PrimitiveType::Cube};
    for (int i = 0; i < DragMarker::ModeCount; ++i) {
        Engine::GameObject& shape = *Engine::GameObject::Create("Mode" + std::to_string(i), &object.transform());
        shape.transform().SetLocalScale(Engine::Vector3::one * 0.25f);
        (void)AddShape(shape, Shapes[i]);
        // Matches the marker's starting mode of 0. SetMode(0) returns early on a new marker, so it
        // would not hide the other shapes.
        shape.SetActive(i == 0);
        marker->modeObjects[static_cast<size_t>(i)] = Engine::Ref<Engine::GameObject>(&shape);
    }
    return *marker;
}

} // namespace

BlockDragController& BuildPrototypingScene(Engine::Camera& camera) {
    Engine::GameObject& root = *Engine::GameObject::Create("Prototyping");
    // MeshCombiner::Start builds at once from the radius, segments, centres and target, so these
    // have to be set before the root goes active.
    root.SetActive(false);
    Engine::GameObject& ground = *Engine::GameObject::Create("Surface", &root.transform());
    ground.AddComponent<Engine::BoxCollider>()->SetSize({10.0f, 0.01f, 10.0f});
    ground.AddComponent<BuildSurface>();
    (void)AddShape(ground, Engine::PrimitiveType::Plane);

    Engine::GameObject& dome = *Engine::GameObject::Create("Dome", &root.transform());
    auto* combiner = dome.AddComponent<MeshCombiner>();
    combiner->target = Engine::Ref<Engine::MeshFilter>(dome.AddComponent<Engine::MeshFilter>());
    dome.AddComponent<Engine::MeshRenderer>();
    // Wide enough to enclose the ground, whose corners lie about 7.1 from the origin. Its 16
    // segments make 17 x 17 = 289 vertices.
    combiner->radius = 20.0f;
    combiner->segments = 16;
    // The dome is its own single centre, so the combined mesh holds one sphere.
    combiner->centres.emplace_back(&dome.transform());

    auto* controller = root.AddComponent<BlockDragController>();
    controller->settings.camera = Engine::Ref<Engine::Camera>(&camera);
    controller->settings.marker = Engine::Ref<DragMarker>(&BuildMarker(root.transform()));
    controller->settings.blockPrefab = BlockPrefab();
    controller->settings.rotateSpeed = 15.0f / Engine::Mouse::ScrollPerNotch; // 15 degrees a wheel notch
    controller->settings.liftSpeed = 4.0f;
    root.SetActive(true);
    return *controller;
}

} // namespace Ostrane::Kavi7::Prototyping
