/*
 * Follows a placed part from spawn to removal: its ordinal on the building, the record that tracks
 * its position, the collider taken from its model, the options it tells, and its materials and
 * tweens. Parts are spawned through FakeCityWorld from small prefabs that BuildModel puts
 * together, and RecordingPartChild writes the calls it gets into the fixture's log. That log is
 * reached through a static pointer, so SetUp has to set it and TearDown has to clear it around
 * every test.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"
#include "tests/Ostrane.Kavi7/fakes/RecordingChildren.h"
#include "tests/engine/support/ExpectNear.h"

using namespace Ostrane::Kavi7;
using City::AttachSocket;
using City::BuildingPart;
using Fakes::RecordingPartChild;

namespace {

// The collider kinds a socket can name in these tests. Box and mesh colliders are copied to the
// part's root, a sphere is left on the model, and None leaves the socket without one.
enum class ModelCollider { None, Box, Mesh, Sphere };

// A part model: a socket on the root with a recording option, a renderer, an option on a child (which the
// part must not collect) and the collider the socket names.
void BuildModel(Engine::GameObject& root, ModelCollider kind) {
    auto* socket = root.AddComponent<AttachSocket>();
    root.AddComponent<RecordingPartChild>();
    root.AddComponent<Engine::MeshRenderer>();
    // The child is there to be told apart from the root: its option must stay silent, while its
    // renderer must be tinted together with the root's.
    Engine::GameObject* child = Engine::GameObject::Create("inner", &root.transform());
    child->AddComponent<RecordingPartChild>();
    child->AddComponent<Engine::MeshRenderer>();
    AttachSocket::Settings settings;
    if (kind == ModelCollider::Box) {
        auto* box = root.AddComponent<Engine::BoxCollider>();
        box->SetSize({1.f, 2.f, 3.f});
        box->SetCenter({0.f, 1.f, 0.f});
        settings.collider = Engine::Ref<Engine::Collider>(box);
    } else if (kind == ModelCollider::Mesh) {
        auto* mesh = root.AddComponent<Engine::MeshCollider>();
        mesh->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
        mesh->SetConvex(true);
        settings.collider = Engine::Ref<Engine::Collider>(mesh);
    } else if (kind == ModelCollider::Sphere) {
        settings.collider = Engine::Ref<Engine::Collider>(root.AddComponent<Engine::SphereCollider>());
    }
    // Handed over last, once the collider has been created and stored in the settings.
    socket->SetSettings(settings);
}

class BuildingPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        // Points at a member of this fixture, which dies with the test. TearDown resets the
        // pointer so that no option can write into a destroyed log.
        RecordingPartChild::log = &log;
        RecordingPartChild::throwOnSetup = false;
        for (auto [id, kind] : {std::pair{"box", ModelCollider::Box},
                                {"mesh", ModelCollider::Mesh},
                                {"sphere", ModelCollider::Sphere},
                                {"plain", ModelCollider::None}}) {
            Fakes::FakeCityWorld::RegisterPrefab(std::string("Parts/") + id,
                                                 [kind](Engine::GameObject& root) { BuildModel(root, kind); });
        }
        // Has an option but no socket, for the case where the part finds nothing to attach to.
        Fakes::FakeCityWorld::RegisterPrefab("Parts/bare",
                                             [](Engine::GameObject& root) { root.AddComponent<RecordingPartChild>(); });
    }
    void TearDown() override {
        RecordingPartChild::log = nullptr;
        RecordingPartChild::throwOnSetup = false;
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    // The building stands at (4, 0, 4). Positions expected in the tests below are worked out from
    // there or from where they move it.
    City::Building* NewBuilding() {
        auto record =
            std::make_shared<City::BuildingRecord>(Engine::Vector3{4.f, 0.f, 4.f}, Engine::Quaternion::identity,
                                                   Fakes::FakeCityWorld::SelectorFor({"a"}), "style");
        return world.SpawnBuilding(buildingRoot, record);
    }

    // Without a building the parent id is the empty Guid, which makes the part free-standing. The
    // position (4, 1, 5) is one up and one along z from where NewBuilding puts a building.
    static std::shared_ptr<City::PlacedItemRecord> PartRecord(const std::string& model, const City::Building* on,
                                                              Engine::Guid id = Engine::Guid::NewGuid()) {
        auto definition = std::make_shared<City::ItemDefinition>();
        definition->identifier = model + "-item";
        definition->prefabPath = "Parts/" + model;
        return std::make_shared<City::PlacedItemRecord>(Engine::Vector3{4.f, 1.f, 5.f}, Engine::Quaternion::identity,
                                                        definition, id,
                                                        on != nullptr ? on->record()->id : Engine::Guid::Empty);
    }

    std::vector<std::string> log;
    Fakes::FakeCityWorld world;
    Engine::Prefab buildingRoot{"BuildingRoot", [](Engine::GameObject& root) { root.AddComponent<City::Building>(); }};
};

} // namespace

TEST_F(BuildingPartTest, OrdinalsFollowTheBuildingsPartCount) {
    City::Building* building = NewBuilding();
    BuildingPart* first = world.SpawnPart(PartRecord("plain", building), false);
    EXPECT_EQ(first->ordinal(), 0);
    EXPECT_EQ(building->partCounter(), 1);
    BuildingPart* second = world.SpawnPart(PartRecord("plain", building), false);
    EXPECT_EQ(second->ordinal(), 1);
    EXPECT_EQ(building->partCounter(), 2);
    // Removal lowers the building's counter, from 2 down to 0 here, so the next part starts again
    // at ordinal 0.
    second->OnRemoved(false);
    first->OnRemoved(false);
    EXPECT_EQ(building->partCounter(), 0);
    EXPECT_EQ(world.SpawnPart(PartRecord("plain", building), false)->ordinal(), 0);
    // Removal does not turn an attached part into a free-standing one.
    EXPECT_FALSE(first->IsTopLevel());
}

TEST_F(BuildingPartTest, AFreeStandingPartTouchesNoBuilding) {
    City::Building* building = NewBuilding();
    auto record = PartRecord("plain", nullptr);
    BuildingPart* part = world.SpawnPart(record, false);
    EXPECT_TRUE(part->IsTopLevel());
    EXPECT_EQ(part->building(), nullptr);
    EXPECT_EQ(building->partCounter(), 0);
    // The model choice belongs to parts on a building, so nothing is written for this one.
    EXPECT_TRUE(record->choices.empty());
    EXPECT_EQ(part->gameObject().name(), std::string(BuildingPart::NamePrefix) + record->id.ToString());
}

TEST_F(BuildingPartTest, RecordFollowsTheBuildingAsItMovesTurnsAndRises) {
    City::Building* building = NewBuilding();
    auto record = PartRecord("plain", building);
    BuildingPart* part = world.SpawnPart(record, false);
    // This local offset is kept throughout; the record positions below are the building's position
    // plus the offset as turned by the building.
    part->transform().SetLocalPosition({0.f, 1.f, 1.f});

    building->transform().SetPosition({10.f, 0.f, 4.f});
    // The test changes the transform directly, so it raises the event itself to make the part
    // update its record.
    building->Moved.Invoke();
    Engine::Tests::ExpectNear(record->position, {10.f, 1.f, 5.f});

    building->transform().SetRotation(Engine::Quaternion::Euler(0.f, 90.f, 0.f));
    building->Moved.Invoke();
    // A quarter turn about y swings the offset (0, 1, 1) to (1, 1, 0), so the part ends at (10 +
    // 1, 0 + 1, 4 + 0).
    Engine::Tests::ExpectNear(record->position, {11.f, 1.f, 4.f});
    EXPECT_EQ(record->rotation, Engine::Quaternion::Euler(0.f, 90.f, 0.f));

    building->transform().SetPosition({10.f, -2.f, 4.f});
    // A height change is a separate event from a move and has to refresh the record too: -2 + 1
    // gives y -1.
    building->HeightChanged.Invoke(0.f, 0.f, true);
    Engine::Tests::ExpectNear(record->position, {11.f, -1.f, 4.f});

    part->OnRemoved(false);
    building->transform().SetPosition({0.f, 0.f, 0.f});
    // A removed part no longer listens, so the record keeps its last position even though the
    // building has moved to the origin.
    building->Moved.Invoke();
    Engine::Tests::ExpectNear(record->position, {11.f, -1.f, 4.f});
}

TEST_F(BuildingPartTest, TheModelsColliderMovesOntoThePartRoot) {
    struct Case {
        const char* model;
        bool copied;
    };
    // Naming Case in the first entry lets the compiler settle the list's element type; the braced
    // entries after it then convert to it.
    for (const Case c : {Case{"box", true}, {"mesh", true}, {"sphere", false}, {"plain", false}}) {
        SCOPED_TRACE(c.model);
        BuildingPart* part = world.SpawnPart(PartRecord(c.model, nullptr), false);
        Engine::Collider* root = part->rootCollider();
        EXPECT_EQ(root != nullptr, c.copied);
        if (root != nullptr) {
            EXPECT_EQ(&root->gameObject(), &part->gameObject());
        }
        // The casts pick the checks that fit the collider kind. For sphere and plain the root
        // collider is null, both casts give null and neither block runs.
        if (auto* box = dynamic_cast<Engine::BoxCollider*>(root)) {
            EXPECT_EQ(box->size(), (Engine::Vector3{1.f, 2.f, 3.f}));
            EXPECT_EQ(box->center(), (Engine::Vector3{0.f, 1.f, 0.f}));
        }
        if (auto* mesh = dynamic_cast<Engine::MeshCollider*>(root)) {
            EXPECT_EQ(mesh->sharedMesh(), Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
            EXPECT_TRUE(mesh->convex());
        }
        // The model's own collider is destroyed with a delay once it has been copied, so without
        // the flush it could still be found.
        Engine::Lifecycle::FlushDestroys();
        const bool modelKeepsCollider = part->model()->GetComponent<Engine::Collider>() != nullptr;
        // The sphere was not copied and must therefore stay on the model. Wrapping the literal in
        // a string compares the text and not two pointers.
        EXPECT_EQ(modelKeepsCollider, c.model == std::string("sphere"));
    }
}

TEST_F(BuildingPartTest, OnlyTheSocketObjectsOptionsAreToldInOrder) {
    City::Building* building = NewBuilding();
    BuildingPart* part = world.SpawnPart(PartRecord("plain", building), true);
    const std::string model = part->model()->name();
    part->OnRemoved(true);
    // One line for each step, from the root's option alone; an entry from the child called inner
    // would make the lists differ. The true passed to spawn and removal arrives as instant.
    EXPECT_EQ(log, (std::vector<std::string>{model + " setup", model + " placed instant", model + " removed instant"}));
    EXPECT_EQ(part->socket(), part->model()->GetComponent<AttachSocket>());
    EXPECT_TRUE(part->removed());
}

TEST_F(BuildingPartTest, AModelWithoutSocketIsLoggedAndLeftBare) {
    Engine::LogCapture capture;
    BuildingPart* part = world.SpawnPart(PartRecord("bare", nullptr), false);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "has no attach socket"));
    EXPECT_EQ(part->socket(), nullptr);
    EXPECT_EQ(part->rootCollider(), nullptr);
    // The model does have an option, but options are reached through the socket's object, so
    // without a socket it hears nothing.
    EXPECT_TRUE(log.empty());

    // No prefab is registered under this name. The spawn logs the path and still returns a part,
    // one whose model is null.
    BuildingPart* missing = world.SpawnPart(PartRecord("nowhere", nullptr), false);
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "Parts/nowhere"));
    EXPECT_EQ(missing->model(), nullptr);
}

TEST_F(BuildingPartTest, AFailingOptionSetUpReachesTheCaller) {
    // The flag is static and would carry over into later tests, but TearDown clears it even when
    // this one fails.
    RecordingPartChild::throwOnSetup = true;
    EXPECT_THROW(world.SpawnPart(PartRecord("plain", nullptr), false), std::runtime_error);
}

TEST_F(BuildingPartTest, OptionsRollFromThePartsIdOnEveryRebuild) {
    const Engine::Guid id = Engine::Guid::NewGuid();
    // Seeds the generator with a fixed number, spawns a part and returns the next random value. If
    // the spawn did not reseed it, that value would depend on 12345 and not on the part's id.
    auto draw = [&] {
        Engine::Random::InitState(12345);
        world.SpawnPart(PartRecord("plain", nullptr, id), false);
        return Engine::Random::value();
    };
    const float first = draw();
    // Seeding by hand from the id's hash gives the same next value, so the spawn seeded from the
    // id and this plain model drew nothing after that.
    Engine::Random::InitState(id.GetHashCode());
    EXPECT_EQ(first, Engine::Random::value());
    EXPECT_EQ(draw(), first);
}

TEST_F(BuildingPartTest, ApplyMaterialTintsAndRestoreGivesBackWhatWasThere) {
    BuildingPart* part = world.SpawnPart(PartRecord("plain", nullptr), false);
    std::vector<Engine::MeshRenderer*> renderers = part->gameObject().GetComponentsInChildren<Engine::MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    Engine::Material original(Engine::Shader::Find("Lit"));
    Engine::Material first(Engine::Shader::Find("Lit"));
    Engine::Material second(Engine::Shader::Find("Lit"));
    // One renderer starts with a material and the other with none, so restoring has to bring back
    // both a pointer and a null.
    renderers[0]->SetSharedMaterial(&original);

    part->ApplyMaterial(&first);
    EXPECT_EQ(renderers[0]->sharedMaterial(), &first);
    EXPECT_EQ(renderers[1]->sharedMaterial(), &first);
    part->RestoreMaterials();
    EXPECT_EQ(renderers[0]->sharedMaterial(), &original);
    EXPECT_EQ(renderers[1]->sharedMaterial(), nullptr);
    // With nothing left to undo, a repeated restore must not change the materials.
    part->RestoreMaterials();
    EXPECT_EQ(renderers[0]->sharedMaterial(), &original);

    // A second tint before restoring keeps the first tint as what to go back to.
    part->ApplyMaterial(&first);
    part->ApplyMaterial(&second);
    EXPECT_EQ(renderers[1]->sharedMaterial(), &second);
    part->RestoreMaterials();
    // Restoring goes back one step: the renderers get the first tint and not the materials they
    // had before it.
    EXPECT_EQ(renderers[0]->sharedMaterial(), &first);
    EXPECT_EQ(renderers[1]->sharedMaterial(), &first);
}

TEST_F(BuildingPartTest, RemovalKillsThePartsTweensAndActionsReportListeners) {
    BuildingPart* part = world.SpawnPart(PartRecord("plain", nullptr), false);
    EXPECT_FALSE(part->HasOptionA() || part->HasOptionB() || part->IsRotatable());
    // A listener is what makes an action available: the secondary action turns on HasOptionB and
    // rotation turns on IsRotatable, while HasOptionA stays false.
    part->SecondaryActionRequested.Add([] {});
    part->RotateRequested.Add([](float) {});
    EXPECT_FALSE(part->HasOptionA());
    EXPECT_TRUE(part->HasOptionB());
    EXPECT_TRUE(part->IsRotatable());

    int completed = 0;
    // Setting the part as the tween's target ties the two together, so that removal can find the
    // tween and kill it.
    Engine::DOMove(part->transform(), {0, 3, 0}, 1.f).SetTarget(part).OnComplete([&] { ++completed; });
    part->OnRemoved(false);
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 0);
    // A killed tween ends without calling its completion handler, so the count stays at 0.
    EXPECT_EQ(completed, 0);
}
