/*
 * Builds the demo scene in code: a root object, three demos in a row along x and a camera that
 * faces the row. The demos share one template, which switches their drawing on and generates their
 * items at once; the shapes themselves appear later, when the demos update.
 */
#include "Ostran.Core/clustering/KMeansDemoScene.h"

#include "Ostran.Core/clustering/KMeansDemos.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostran::Core {

namespace {

// Works for any component type that has settings.drawGizmos and Generate.
template <class Demo>
Demo* AddDemo(Engine::GameObject& root, const char* name, float x) {
    Engine::GameObject* object = Engine::GameObject::Create(name, &root.transform());
    object->transform().SetLocalPosition({x, 0.0f, 0.0f});
    auto* demo = object->AddComponent<Demo>();
    demo->settings.drawGizmos = true;
    demo->Generate();
    return demo;
}

} // namespace

Engine::GameObject* KMeansDemoScene::Build() {
    Engine::GameObject* root = Engine::GameObject::Create("K-Means Demos");
    // With a spacing of 15 the demos stand at x = -15, 0 and 15, and the camera at z = -45.
    AddDemo<KMeansBoundsDemo>(*root, "Boxes", -DemoSpacing);
    AddDemo<KMeansDemo2D>(*root, "Points 2D", 0.0f);
    AddDemo<KMeansDemo3D>(*root, "Points 3D", DemoSpacing);
    Engine::GameObject* camera = Engine::GameObject::Create("Camera", &root->transform());
    // Far enough back to see all three demos (each spans about twice its spread) side by side.
    camera->transform().SetLocalPosition({0.0f, 0.0f, -3.0f * DemoSpacing});
    camera->AddComponent<Engine::Camera>();
    return root;
}

} // namespace Ostran::Core
