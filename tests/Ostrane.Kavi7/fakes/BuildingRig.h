/*
 * Builds buildings out of prefabs put together in code, so that tests can choose the height and
 * pieces of every level. A test registers its models, makes a record naming them in level order,
 * and spawns it; the level visual then finds the models by their "Buildings/" names. Registration
 * therefore has to come before Spawn. Scene objects and tweens are global state, which is why they
 * are cleared both before and after a test.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"

namespace Ostrane::Kavi7::Fakes {

// A building root as the shipped one is made (collision mesh, bounds, height, level visual, radius
// effects) over level models "Buildings/<name>" whose tops sit at the given heights. Each model is a
// unit cube collision mesh with its details on the root and, when asked, pieces at given local points.
class BuildingRig : public ::testing::Test {
protected:
    struct Model {
        std::string name;
        float top = 1.f;
        std::vector<Engine::Vector3> pieces; // local positions of plain pieces
        bool withDetails = true;
    };

    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
    }
    // Tweens go first, so none is left pointing at an object that the reset destroys.
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    static void RegisterModels(const std::vector<Model>& models) {
        for (const Model& model : models) {
            // The model is captured by value, because the builder runs when the prefab is
            // instantiated and the caller's list may be gone by then.
            FakeCityWorld::RegisterPrefab("Buildings/" + model.name, [model](Engine::GameObject& root) {
                auto* collider = root.AddComponent<Engine::MeshCollider>();
                collider->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
                // Without details the model is a bare collision mesh: it has no top height, and
                // its `pieces` are ignored as well.
                if (!model.withDetails) {
                    return;
                }
                auto* details = root.AddComponent<City::PartModelDetails>();
                details->SetMeshCollider(collider);
                City::PartModelDetails::Settings settings;
                // The collision mesh is the same unit cube whatever the height; a model with top 6
                // differs from one with top 2 in this offset, not in its mesh.
                settings.topOffset = {0.f, model.top, 0.f};
                for (std::size_t i = 0; i < model.pieces.size(); ++i) {
                    // Created under the model's root, so the given points are relative to the
                    // model and move along with the building.
                    Engine::GameObject* piece =
                        Engine::GameObject::Create("piece" + std::to_string(i), &root.transform());
                    piece->transform().SetLocalPosition(model.pieces[i]);
                    City::PieceEntry entry;
                    entry.behaviour = Engine::Ref<City::PartBehaviour>(piece->AddComponent<City::PlainPartBehaviour>());
                    settings.pieces.push_back(entry);
                }
                details->SetSettings(settings);
            });
        }
    }

    static Engine::Prefab Root() {
        return Engine::Prefab("BuildingRoot", [](Engine::GameObject& root) {
            root.AddComponent<City::Building>();
            root.AddComponent<Engine::MeshCollider>();
            root.AddComponent<City::MeshBoundsHelper>();
            root.AddComponent<City::HeightController>();
            root.AddComponent<City::BuildingLevelVisual>();
            root.AddComponent<City::RadiusEffectHost>();
        });
    }

    // Each call makes a record of its own, unrotated, at the origin unless told otherwise.
    std::shared_ptr<City::BuildingRecord> NewRecord(const std::vector<std::string>& models, Engine::Vector3 at = {}) {
        return std::make_shared<City::BuildingRecord>(at, Engine::Quaternion::identity,
                                                      FakeCityWorld::SelectorFor(models), "style");
    }

    City::Building* Spawn(std::shared_ptr<City::BuildingRecord> record, bool loading = true) {
        return world.SpawnBuilding(Root(), std::move(record), loading);
    }

    // Dereferences without a check, so it is meant for components that Root adds; asking for
    // another type would dereference null.
    template <class T>
    static T& Get(const City::Building& building) {
        return *building.GetComponent<T>();
    }

    FakeCityWorld world;
};

} // namespace Ostrane::Kavi7::Fakes
