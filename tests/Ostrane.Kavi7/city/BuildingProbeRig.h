/*
 * Provides a GoogleTest fixture that spawns buildings into a fake city with a small generated
 * level model, so that probes can be tested against known geometry. SetUp and TearDown reset the
 * engine-wide objects and tweens around each test. Spawn registers the model as a prefab, makes a
 * record whose selector is given only that model's name, and has the world build it on the common
 * building root.
 */
#pragma once

#include <memory>
#include <string>

#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRoot.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"

namespace Ostrane::Kavi7::Fakes {

// A building root with both probes over one level model: a unit cube collision mesh whose top sits 4
// up and whose handles are drawn at `scale` times its size.
class BuildingProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    City::Building& Spawn(Engine::Vector3 at, float scale = 1.f) {
        // The scale is part of the name, so models of different scales are registered apart: 1.5
        // gives "probe_model_1.500000".
        const std::string name = "probe_model_" + std::to_string(scale);
        // The scale is captured by value, so the builder can still run after Spawn has returned.
        FakeCityWorld::RegisterPrefab("Buildings/" + name, [scale](Engine::GameObject& root) {
            auto* collider = root.AddComponent<Engine::MeshCollider>();
            collider->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
            auto* details = root.AddComponent<City::PartModelDetails>();
            details->SetMeshCollider(collider);
            City::PartModelDetails::Settings settings;
            settings.topOffset = {0.f, 4.f, 0.f};
            settings.scale = scale;
            details->SetSettings(settings);
        });
        auto record = std::make_shared<City::BuildingRecord>(at, Engine::Quaternion::identity,
                                                             FakeCityWorld::SelectorFor({name}), "style");
        return *world.SpawnBuilding(Root(), std::move(record), true);
    }

    static Engine::Prefab Root() {
        return Engine::Prefab("BuildingRoot", [](Engine::GameObject& root) { AddBuildingRoot(root); });
    }

    // Constructed before SetUp and destroyed after TearDown, so both resets run while the world
    // exists.
    FakeCityWorld world;
};

} // namespace Ostrane::Kavi7::Fakes
