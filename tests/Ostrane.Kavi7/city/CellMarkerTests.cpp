#include <array>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

using namespace Ostrane::Kavi7;
using City::CellMarker;

namespace {

// Scenery, buildings and crowds of colliders around one marker, with no city around them: the marker's
// search only asks the physics world and the buildings' removal flags.
class CellMarkerTest : public ::testing::Test {
protected:
    CellMarkerTest() {
        Engine::Lifecycle::ResetAll();
        marker = Engine::GameObject::Create("Marker")->AddComponent<CellMarker>();
    }
    ~CellMarkerTest() override { Engine::Lifecycle::ResetAll(); }

    static Engine::GameObject& Box(const std::string& name, Engine::Vector3 position, Engine::Vector3 size) {
        Engine::GameObject& object = *Engine::GameObject::Create(name);
        object.transform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>()->SetSize(size);
        return object;
    }
    static City::Building& BuildingBox(Engine::Vector3 position, Engine::Vector3 size = {1, 1, 1}) {
        return *Box("building", position, size).AddComponent<City::Building>();
    }

    // What the marker answered before it looked at bounds first: the full search into HitCapacity slots.
    static bool FullSearch(Engine::Vector3 position, float radius, int mask) {
        std::array<Engine::Ref<Engine::Collider>, CellMarker::HitCapacity> hits;
        const int count = Engine::Physics::OverlapSphereNonAlloc(position, radius, std::span(hits), mask);
        for (int i = 0; i < count; ++i) {
            if (const Engine::Collider* collider = hits[static_cast<size_t>(i)].get();
                collider != nullptr && City::IsStandingBuilding(collider->gameObject())) {
                return true;
            }
        }
        return false;
    }

    CellMarker* marker = nullptr;
};

} // namespace

TEST_F(CellMarkerTest, TheSearchAnswersAsTheFullSearchOverTheFirstHitSlots) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    BuildingBox({0, 0.5f, 0});
    BuildingBox({3, 0.5f, 0}, {2, 1, 0.5f}).SetRemoved(true);
    // A wing collider under a building counts for nothing: the building is on its parent.
    City::Building& winged = BuildingBox({0, 0.5f, 3});
    winged.gameObject().SetLayer(3);
    Engine::GameObject& wing = *Engine::GameObject::Create("wing", &winged.transform());
    wing.transform().SetLocalPosition({1.2f, 0, 0});
    wing.AddComponent<Engine::SphereCollider>()->SetRadius(0.4f);
    // More colliders than slots: here the building comes after ten scenery boxes, so the full search never
    // sees it; there it comes first and is seen.
    for (int i = 0; i < CellMarker::HitCapacity; ++i) {
        Box("crowd " + std::to_string(i), {6, 0.5f, 0}, {0.5f, 1, 0.5f});
    }
    BuildingBox({6, 0.5f, 0});
    BuildingBox({6, 0.5f, 4});
    for (int i = 0; i < CellMarker::HitCapacity + 2; ++i) {
        Box("crowd after " + std::to_string(i), {6, 0.5f, 4}, {0.5f, 1, 0.5f});
    }

    int withBuilding = 0;
    for (const int mask : {Engine::Physics::AllLayers, 1 << 3}) {
        marker->SetSettings({.layerMask = mask});
        for (float x = -1.5f; x <= 7.5f; x += 0.25f) {
            for (float z = -1.5f; z <= 5.5f; z += 0.25f) {
                for (const float radius : {0.15f, 0.5f}) {
                    const Engine::Vector3 position{x, 0.05f, z};
                    SCOPED_TRACE(testing::Message() << position.ToString(2) << " r " << radius << " mask " << mask);
                    const bool expected = FullSearch(position, radius, mask);
                    ASSERT_EQ(marker->FindBuildingAt(position, radius), expected);
                    withBuilding += expected ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(withBuilding, 0);
    marker->SetSettings({});
    EXPECT_FALSE(marker->FindBuildingAt({6, 0.05f, 0}, 0.15f)) << "the building beyond the slots is not seen";
    EXPECT_TRUE(marker->FindBuildingAt({6, 0.05f, 4}, 0.15f)) << "the building before the crowd is";
}
