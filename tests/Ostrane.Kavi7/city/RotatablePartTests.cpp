/*
 * Spawns a sign from a placed item record and checks the rotatable part on it. Its footprint and
 * size come from the box collider, its position from a raised anchor. A rotation request on the
 * part turns the object and writes the angle into the record's choices under the object's name.
 * The record outlives the spawned part, so a later spawn from it starts at the stored angle.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"
#include "tests/engine/support/ExpectNear.h"

using namespace Ostrane::Kavi7;
using City::RotatablePart;
using Engine::Vector3;

namespace {

class RotatablePartTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        // A 2 x 4 box with its pivot 3 up.
        Fakes::FakeCityWorld::RegisterPrefab("Parts/sign", [](Engine::GameObject& root) {
            auto* socket = root.AddComponent<City::AttachSocket>();
            auto* box = root.AddComponent<Engine::BoxCollider>();
            box->SetSize({2.f, 1.f, 4.f});
            City::AttachSocket::Settings settings;
            settings.collider = Engine::Ref<Engine::Collider>(box);
            socket->SetSettings(settings);
            auto* rotatable = root.AddComponent<RotatablePart>();
            Engine::GameObject* anchor = Engine::GameObject::Create("anchor", &root.transform());
            anchor->transform().SetLocalPosition({0.f, 3.f, 0.f});
            rotatable->SetSettings({Engine::Ref<Engine::Transform>(&root.transform()),
                                    Engine::Ref<Engine::Transform>(&anchor->transform())});
        });
        auto sign = std::make_shared<City::ItemDefinition>();
        sign->prefabPath = "Parts/sign";
        record = std::make_shared<City::PlacedItemRecord>(Vector3{10.f, 0.f, 20.f}, Engine::Quaternion::identity, sign);
    }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    // Each call builds a new part from the same record, so whatever an earlier part stored is
    // there for the next.
    RotatablePart& Spawn() { return *world.SpawnPart(record, false)->model()->GetComponent<RotatablePart>(); }

    Fakes::FakeCityWorld world;
    std::shared_ptr<City::PlacedItemRecord> record;
};

} // namespace

TEST_F(RotatablePartTest, FootprintAndSizeComeFromThePartsCollider) {
    RotatablePart& rotatable = Spawn();
    const auto corners = rotatable.GetFootprint();
    // Half sizes 1 and 2 around (10, 20) give x of 9 and 11 and z of 18 and 22, listed round the
    // edge starting at the corner where both are largest. The height 3 is the anchor's; the box's
    // own height plays no part.
    const Vector3 expected[] = {{11.f, 3.f, 22.f}, {9.f, 3.f, 22.f}, {9.f, 3.f, 18.f}, {11.f, 3.f, 18.f}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        SCOPED_TRACE(i);
        Engine::Tests::ExpectNear(corners[i], expected[i]);
    }
    // The longer of the horizontal sides, 2 and 4.
    EXPECT_NEAR(rotatable.GetSize(), 4.f, 1e-5f);
    Engine::Tests::ExpectNear(rotatable.GetPosition(), {10.f, 3.f, 20.f});
}

TEST_F(RotatablePartTest, TheAngleIsKeptUnderTheObjectsNameAndComesBack) {
    RotatablePart& first = Spawn();
    const Engine::Value key(first.gameObject().name());
    // Spawning alone already stores an entry, with angle 0, before anything is rotated.
    ASSERT_NE(record->choices.Find(key), nullptr);
    EXPECT_EQ(record->choices.Find(key)->AsFloat(), 0.f);

    first.part()->RotateRequested.Invoke(90.f);
    EXPECT_EQ(record->choices.Find(key)->AsFloat(), 90.f);
    EXPECT_EQ(first.transform().rotation(), Engine::Quaternion::Euler(0.f, 90.f, 0.f));
    EXPECT_TRUE(first.part()->IsRotatable());

    // After removal the part no longer counts as rotatable, though the angle stays in the record.
    first.part()->OnRemoved(false);
    EXPECT_FALSE(first.part()->IsRotatable());
    RotatablePart& again = Spawn();
    EXPECT_EQ(again.transform().rotation(), Engine::Quaternion::Euler(0.f, 90.f, 0.f));
}
