/*
 * Tests which surfaces an attach socket accepts, how it turns a model to fit them, and what it
 * does when its part is spawned. Height and surface rules are checked first, and an accepted hit
 * yields a rotation that leads the chosen axis along the surface normal. In the spawn test a fake
 * world builds a part from a registered prefab, and the socket then hides its helper objects and
 * may play placement effects. Those effects write into a log shared through a static pointer.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"
#include "tests/Ostrane.Kavi7/fakes/RecordingEffect.h"

using namespace Ostrane::Kavi7;
using City::AttachSocket;
using City::HeightRule;
using City::SurfaceRule;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

class AttachSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        // The pointer is static while the log belongs to this fixture, so TearDown clears it
        // before the log is destroyed.
        Fakes::RecordingEffect::log = &log;
    }
    void TearDown() override {
        Fakes::RecordingEffect::log = nullptr;
        Engine::Lifecycle::ResetAll();
    }

    // Makes a new object for each call, so settings from one case cannot carry over to the next.
    AttachSocket& Socket(AttachSocket::Settings settings) {
        auto* socket = Engine::GameObject::Create("model")->AddComponent<AttachSocket>();
        socket->SetSettings(std::move(settings));
        return *socket;
    }

    // A unit normal whose height part is exactly the given value: for 0.1 it is about (0.995, 0.1,
    // 0). The rules test that part, so each limit can be hit directly.
    static Vector3 Tilted(float up) { return {std::sqrt(1.f - up * up), up, 0.f}; }

    std::vector<std::string> log;
};

} // namespace

TEST_F(AttachSocketTest, HeightAndSurfaceRulesAcceptOrRefuseAHit) {
    struct Case {
        const char* name;
        HeightRule height;
        SurfaceRule surface;
        Vector3 normal;
        float hitHeight;
        bool accepted;
    };
    // A height of exactly 0.01 satisfies both height rules. For surfaces the normal's upward part
    // decides: a wall needs less than 0.1, with 0.1 itself refused, and a floor needs at least
    // 0.9, with 0.9 accepted. Straight down counts as a ceiling, so the floor rule does not look
    // at the sign.
    const Case cases[] = {
        {"ground at the limit", HeightRule::GroundOnly, SurfaceRule::AnySurface, Vector3::up, 0.01f, true},
        {"ground just above", HeightRule::GroundOnly, SurfaceRule::AnySurface, Vector3::up, 0.0101f, false},
        {"raised at the limit", HeightRule::RaisedOnly, SurfaceRule::AnySurface, Vector3::up, 0.01f, true},
        {"raised just below", HeightRule::RaisedOnly, SurfaceRule::AnySurface, Vector3::up, 0.0099f, false},
        {"wall nearly upright", HeightRule::Anywhere, SurfaceRule::Wall, Tilted(0.099f), 1.f, true},
        {"wall at the tolerance", HeightRule::Anywhere, SurfaceRule::Wall, Tilted(0.1f), 1.f, false},
        {"floor at the limit", HeightRule::Anywhere, SurfaceRule::FloorOrCeiling, Tilted(0.9f), 1.f, true},
        {"floor too steep", HeightRule::Anywhere, SurfaceRule::FloorOrCeiling, Tilted(0.899f), 1.f, false},
        {"ceiling", HeightRule::Anywhere, SurfaceRule::FloorOrCeiling, Vector3::down, 1.f, true},
        {"floor on a wall", HeightRule::Anywhere, SurfaceRule::FloorOrCeiling, Vector3::right, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttachSocket::Settings settings;
        settings.heightRule = c.height;
        settings.surfaceRule = c.surface;
        // Starts away from identity, so that the check below proves a refusal resets the rotation
        // and does not just leave it alone.
        Quaternion rotation = Quaternion::Euler(10.f, 20.f, 30.f);
        EXPECT_EQ(Socket(settings).TryGetPlacement(c.normal, c.hitHeight, rotation), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(rotation, Quaternion::identity);
        }
    }
}

TEST_F(AttachSocketTest, TheRotationFollowsTheSurface) {
    AttachSocket::Settings any;
    const Vector3 slope = Vector3(0.f, 1.f, 1.f).normalized();
    Quaternion rotation;
    ASSERT_TRUE(Socket(any).TryGetPlacement(slope, 0.f, rotation));
    // The full turn from up to the slope serves as the reference. The socket keeps its x and y
    // angles and sets the roll to zero.
    const Vector3 full = Quaternion::FromToRotation(Vector3::up, slope).eulerAngles();
    const Vector3 kept = rotation.eulerAngles();
    EXPECT_NEAR(kept.x, full.x, 1e-3f);
    EXPECT_NEAR(kept.y, full.y, 1e-3f);
    // Adding 360 before the remainder brings a small negative angle into the range from 0 to 360.
    EXPECT_NEAR(std::fmod(kept.z + 360.f, 360.f), 0.f, 1e-3f);

    AttachSocket::Settings wall;
    wall.axis = City::SocketAxis::Forward;
    wall.surfaceRule = SurfaceRule::Wall;
    ASSERT_TRUE(Socket(wall).TryGetPlacement(Vector3::right, 1.f, rotation));
    // The forward axis has to point along the wall's normal, and turning forward to the right is a
    // yaw of 90 degrees.
    EXPECT_EQ(rotation, Quaternion::Euler(0.f, 90.f, 0.f));

    AttachSocket::Settings floor;
    floor.surfaceRule = SurfaceRule::FloorOrCeiling;
    Engine::GameObject* meshObject = Engine::GameObject::Create("mesh");
    // A turn of the mesh's own, which the result has to keep in addition to the surface alignment.
    meshObject->transform().SetLocalRotation(Quaternion::Euler(0.f, 45.f, 0.f));
    floor.mesh = Engine::Ref<Engine::MeshFilter>(meshObject->AddComponent<Engine::MeshFilter>());
    AttachSocket& socket = Socket(floor);
    ASSERT_TRUE(socket.TryGetPlacement(Vector3::down, 1.f, rotation));
    // The order matters: the mesh's own turn is applied first and the alignment to the ceiling
    // after it. Swapping the factors gives another rotation.
    EXPECT_EQ(rotation, Quaternion::FromToRotation(Vector3::up, Vector3::down) * Quaternion::Euler(0.f, 45.f, 0.f));
    EXPECT_EQ(socket.GetAlignedRotation(Vector3::down), rotation);
}

TEST_F(AttachSocketTest, AnAxisPastForwardIsRefused) {
    AttachSocket::Settings settings;
    // An axis the socket has no direction for. The exception also comes out of TryGetPlacement, so
    // this is not reported as an ordinary refusal.
    settings.axis = City::SocketAxis::Unused;
    AttachSocket& socket = Socket(settings);
    EXPECT_THROW(static_cast<void>(socket.GetAxis()), Engine::ArgumentOutOfRangeException);
    Quaternion rotation;
    EXPECT_THROW(static_cast<void>(socket.TryGetPlacement(Vector3::up, 0.f, rotation)),
                 Engine::ArgumentOutOfRangeException);
}

TEST_F(AttachSocketTest, SetUpHidesTheAuxiliaryObjectsAndPlaysEffectsOnlyForSlotParts) {
    Fakes::FakeCityWorld world;
    Fakes::FakeCityWorld::RegisterPrefab("Parts/crate", [](Engine::GameObject& root) {
        auto* socket = root.AddComponent<AttachSocket>();
        AttachSocket::Settings settings;
        // Created first under the root, which is why the test finds it as child 0 of the model.
        Engine::GameObject* helper = Engine::GameObject::Create("helper", &root.transform());
        settings.hiddenObjects.emplace_back(helper);
        auto* effect = root.AddComponent<Fakes::RecordingEffect>();
        effect->label = "pop";
        auto* off = root.AddComponent<Fakes::RecordingEffect>();
        off->label = "off";
        off->SetEnabled(false);
        // One working effect, one empty reference and one disabled effect: only the first may
        // play, and the other two must not stop the spawn.
        settings.placementEffects = {
            Engine::Ref<Camera::PlacementEffect>(effect), {}, Engine::Ref<Camera::PlacementEffect>(off)};
        socket->SetSettings(settings);
    });
    auto crate = std::make_shared<City::ItemDefinition>();
    crate->prefabPath = "Parts/crate";
    auto plain = std::make_shared<City::PlacedItemRecord>(Vector3{}, Quaternion::identity, crate);
    auto fromSlot = std::make_shared<City::PlacedItemRecord>(Vector3{}, Quaternion::identity, crate);
    // The only difference between the two records, so it alone decides whether the effects run.
    fromSlot->fromModuleSlot = true;

    City::BuildingPart* part = world.SpawnPart(plain, false);
    // The helper is hidden for a part that does not come from a slot as well. Only the effects
    // depend on the slot.
    EXPECT_FALSE(part->model()->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_TRUE(log.empty());
    // Opened after the plain part was spawned, so the count covers the slot part alone.
    Engine::LogCapture capture;
    world.SpawnPart(fromSlot, false);
    EXPECT_EQ(log, (std::vector<std::string>{"pop part"}));
    // One warning for the whole list, although two of its three entries did not play.
    EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1u);
    // The link runs both ways: the part finds its socket, and the socket knows the part it belongs
    // to.
    EXPECT_EQ(part->socket()->part(), part);
}
