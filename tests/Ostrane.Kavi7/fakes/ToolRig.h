/*
 * Builds the scene and services that tests of the editing tools run on, plus a cue player that
 * logs the names it is asked to play. SetUp binds the fakes into the container, installs the
 * editing bindings and starts it, then passes the resolved command history to a disabled
 * interaction controller. Tests drive the mouse through Press and Release, which run one frame
 * each, and place objects with MakePart and MakeBuilding, whose records go into the fake city
 * unless the test declines.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/InputEvent.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityEditor.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Fakes {

class RecordingCues final : public App::IAudioCuePlayer {
public:
    // Builds an owning string from the view, so the log stays valid after the caller's text is
    // gone.
    void PlayOneShot(std::string_view cue) override { played.emplace_back(cue); }
    void SetTrack(Engine::Object*) override {}
    std::vector<std::string> played;
};

// What the editing tools run on: an interaction controller that only answers (it does not run its own
// frame), its input actions on the mouse buttons, the scene's history and command factories over a
// logging city, a world grid whose map is 20 × 20 around the origin, and a cue player. Buildings and
// parts are made by hand, registered with the city so their removal succeeds.
class ToolRig : public EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        // Tweens are reached statically rather than through the rig, so they are cleared here and
        // again in TearDown to keep one test's tweens off another's objects.
        Engine::TweenManager::Clear();
        container.BindInstance<App::ISaveService>(save);
        container.BindInstance<App::IStatsTracker>(stats);
        container.BindInstance<Editing::ICityEditor>(city);
        Editing::InstallEditingBindings(container);
        container.Start();
        history = &container.Resolve<Editing::CommandHistory>();

        references.primaryAction = Engine::InputActionReference(&Button("<Mouse>/leftButton"));
        references.secondaryAction = Engine::InputActionReference(&Button("<Mouse>/rightButton"));
        references.tertiaryAction = Engine::InputActionReference(&Button("<Mouse>/middleButton"));
        Engine::GameObject& owner = *Engine::GameObject::Create("Editing");
        controller = owner.AddComponent<Editing::InteractionController>();
        controller->SetEnabled(false);
        controller->references = references;
        // Of the services only the history is real: the four before it are null and the last is
        // value-initialised.
        controller->Setup(Editing::InteractionServices{nullptr, nullptr, nullptr, nullptr, history, {}});
        controller->SetInputEnabled(true);

        grid = Engine::GameObject::Create("Ground")->AddComponent<City::WorldGrid>();
        // The bounds take a centre and a full size, so the map runs from -10 to 10 in x and z and
        // from -2 to 2 in y.
        grid->SetMapBounds(Engine::Bounds({0, 0, 0}, {20, 4, 20}));
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        EditingInputTest::TearDown();
    }

    // One frame with the button going down (or up); the tools see the edge in this frame.
    void Press(Engine::MouseButtonId button = Engine::MouseButtonId::Left) {
        // A full click is Press followed by Release, and so takes two frames.
        Engine::VirtualInput::Press(button);
        Frame();
    }
    void Release(Engine::MouseButtonId button = Engine::MouseButtonId::Left) {
        Engine::VirtualInput::Release(button);
        Frame();
    }

    // A part at `at` whose model is `halfWidth` wide either side, with one renderer wearing `original`.
    City::BuildingPart& MakePart(Engine::Vector3 at, float halfWidth = 0.5f, Engine::Transform* parent = nullptr,
                                 bool registered = true) {
        Engine::GameObject& root = *Engine::GameObject::Create("Part", parent);
        root.transform().SetPosition(at);
        auto* part = root.AddComponent<City::BuildingPart>();
        auto record = MakePartRecord();
        record->position = at;
        part->SetRecord(record);
        Engine::GameObject& model = *Engine::GameObject::Create("Model", &root.transform());
        // The model stays inactive until its collider, mesh filter and settings are in place, so
        // the socket is never active half set up.
        model.SetActive(false);
        auto* box = model.AddComponent<Engine::BoxCollider>();
        // The full width is twice the half width: the default 0.5 gives a box of 1 × 1 × 1.
        box->SetSize({2 * halfWidth, 1, 1});
        auto* filter = model.AddComponent<Engine::MeshFilter>();
        filter->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
        model.AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(&original);
        auto* socket = model.AddComponent<City::AttachSocket>();
        City::AttachSocket::Settings settings;
        settings.collider = Engine::Ref<Engine::Collider>(box);
        settings.mesh = Engine::Ref<Engine::MeshFilter>(filter);
        socket->SetSettings(settings);
        model.SetActive(true);
        part->SetSocket(socket);
        part->SetRootCollider(box);
        // Comes last, once the part has its record, socket and root collider and the model is
        // active.
        part->OnPlaced(true);
        // With registered false the part stands in the scene but the city has no record of it.
        if (registered) {
            city.parts[record->id] = record;
        }
        return *part;
    }

    // A building standing at `at` with a collision box of `size` (its bottom on the ground) when asked.
    City::Building& MakeBuilding(Engine::Vector3 at, Engine::Vector3 size, bool withBounds = true,
                                 bool registered = true) {
        Engine::GameObject& root = *Engine::GameObject::Create("Building");
        root.transform().SetPosition(at);
        auto* building = root.AddComponent<City::Building>();
        auto record = MakeBuildingRecord(at);
        building->SetRecord(record);
        if (withBounds) {
            auto* collider = root.AddComponent<Engine::MeshCollider>();
            auto mesh = std::make_shared<Engine::Mesh>("Box");
            const Engine::Vector3 h = size * 0.5f;
            // These four corners form one slanted quad, not a closed box; it rises from the bottom
            // edge at -z to the top edge at +z, so its bounds equal the wanted box. A size of {2,
            // 4, 2} gives h = {1, 2, 1}, with corners spanning -1 to 1 in x and z and 0 to 4 in y.
            const std::vector<Engine::Vector3> vertices{
                {-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, size.y, h.z}, {-h.x, size.y, h.z}};
            const std::vector<int> triangles{0, 1, 2, 0, 2, 3};
            mesh->SetVertices(vertices);
            mesh->SetTriangles(triangles);
            // Held here so the mesh lives as long as the rig, however the collider refers to it.
            meshes.push_back(mesh);
            collider->SetSharedMesh(mesh);
            root.AddComponent<City::MeshBoundsHelper>()->SetMeshCollider(collider);
        }
        if (registered) {
            city.buildings[record->id] = record;
        }
        return *building;
    }

    Editing::InputReferences references;
    Fakes::FakeSaveService save;
    // Initialised from save.profile, so save has to be declared first.
    App::PlayStatistics stats{save.profile};
    Fakes::FakeCityEditor city;
    // Declared after save, stats and city, so it is destroyed before the instances bound into it.
    Engine::DiContainer container;
    // This pointer and the next two are filled in by SetUp; the rig does not own what they point
    // to.
    Editing::CommandHistory* history = nullptr;
    Editing::InteractionController* controller = nullptr;
    City::WorldGrid* grid = nullptr;
    RecordingCues cues;
    // Both materials use the same shader but are separate objects, so a test can tell by address
    // which one a renderer wears.
    std::unique_ptr<Engine::Material> originalMaterial =
        std::make_unique<Engine::Material>(Engine::Shader::Find("Lit"));
    std::unique_ptr<Engine::Material> highlightMaterial =
        std::make_unique<Engine::Material>(Engine::Shader::Find("Lit"));
    // Bound to the owned materials during initialisation, so these references must stay declared
    // after them.
    Engine::Material& original = *originalMaterial;
    Engine::Material& highlight = *highlightMaterial;
    std::vector<std::shared_ptr<Engine::Mesh>> meshes;
};

} // namespace Ostrane::Kavi7::Fakes
