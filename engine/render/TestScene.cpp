/*
 * Fills the active scene with a small lit set-up and returns handles to its main parts. Each
 * material is created into the returned value's list, which owns it, while renderers and the sky
 * setting get plain pointers. Objects are built one after another by the same helper, then lights
 * and camera are added.
 */
#include "engine/render/TestScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// The returned pointer stays valid as the list grows or the TestScene is moved, because the vector
// holds unique_ptrs and the materials themselves stay put on the heap.
Material* NewMaterial(TestScene& scene, const char* shader, Color color) {
    scene.materials.push_back(std::make_unique<Material>(Shader::Find(shader)));
    Material* material = scene.materials.back().get();
    material->SetColor(color);
    return material;
}

GameObject* Shape(const char* name, PrimitiveType type, Vector3 position, Vector3 scale, Material* material) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(scale);
    object->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(type));
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return object;
}

} // namespace

TestScene BuildTestScene() {
    TestScene scene;
    scene.materials.push_back(std::make_unique<Material>(Shader::Find("Skybox/Procedural")));
    RenderSettings::SetSkybox(scene.materials.back().get());
    RenderSettings::SetAmbientLight(Color(0.25f, 0.27f, 0.32f, 1));

    scene.ground = Shape("Ground", PrimitiveType::Plane, Vector3::zero, {4, 1, 4},
                         NewMaterial(scene, "Lit", Color(0.45f, 0.55f, 0.35f, 1)));
    // In each row the centre's y is half the height, so a unit cube centred on its origin ends up
    // standing on the ground at y 0: the tall box has centre 2 and height 4, and 2 - 4 / 2 = 0.
    const struct {
        Vector3 position;
        Vector3 size;
        Color color;
    } boxes[] = {
        {{-4, 1, 2}, {2, 2, 2}, Color(0.85f, 0.3f, 0.25f, 1)},
        {{0, 2, 4}, {2.5f, 4, 2.5f}, Color(0.9f, 0.85f, 0.75f, 1)},
        {{4, 0.75f, 1}, {1.5f, 1.5f, 1.5f}, Color(0.25f, 0.45f, 0.85f, 1)},
        {{1.5f, 0.5f, -2}, {1, 1, 1}, Color(0.95f, 0.75f, 0.2f, 1)},
    };
    for (const auto& box : boxes) {
        scene.boxes.push_back(
            Shape("Box", PrimitiveType::Cube, box.position, box.size, NewMaterial(scene, "Lit", box.color)));
    }

    GameObject* sun = GameObject::Create("Sun");
    // Only the rotation is set, since a directional light has the same direction everywhere.
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
    auto* sunLight = sun->AddComponent<Light>();
    sunLight->SetType(LightType::Directional);
    sunLight->SetColor(Color(1, 0.96f, 0.88f, 1));

    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().SetPosition({-1.5f, 1.2f, -1});
    // No type is set, so the lamp keeps the one a new Light starts with.
    auto* lampLight = lamp->AddComponent<Light>();
    lampLight->SetColor(Color(1, 0.6f, 0.3f, 1));
    lampLight->SetIntensity(2);
    lampLight->SetRange(4);

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 6, -12});
    // Must follow SetPosition, as the direction is worked out from where the camera stands: 13
    // units forward and 5 down, a downward tilt of about 21 degrees.
    cameraObject->transform().LookAt({0, 1, 1});
    scene.camera = cameraObject->AddComponent<Camera>();
    scene.camera->SetClearFlags(CameraClearFlags::Skybox);
    return scene;
}

} // namespace Engine
