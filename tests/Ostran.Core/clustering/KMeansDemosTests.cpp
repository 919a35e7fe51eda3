/*
 * Exercises the k-means demo components, from the random numbers they consume to the shapes they
 * put in the scene. Generate fills items from the engine's global random generator and stores a
 * clustering in result, while Recluster repeats the clustering on the existing items. With
 * settings.drawGizmos on, a runtime tick turns that result into a child object holding one shape
 * per point or six per box, which GizmoRoot finds by name. Tests that compare random state must
 * seed just before Generate, and a tick has to pass between a change and the check of its drawing.
 */
#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "Ostran.Core/clustering/KMeansDemoScene.h"
#include "Ostran.Core/clustering/KMeansDemos.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/render/Camera.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Rectangle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Ostran::Core {
namespace {

TEST(KMeansDemos, GenerateDrawsFromTheEngineGeneratorAndClusters) {
    Engine::GameObject* object = Engine::GameObject::Create("demo");
    auto* boxes = object->AddComponent<KMeansBoundsDemo>();
    Engine::Random::InitState(21);
    boxes->Generate();
    // A second generator with the same seed is advanced by the number of draws Generate should
    // make: 50 boxes at 6 numbers each, 300 in total. Equal states at the end mean that not one
    // draw more or less was taken, so an extra random call in Generate fails here even if the
    // boxes look right.
    Engine::RandomGenerator expected(21);
    for (int i = 0; i < 6 * 50; ++i) {
        (void)expected.NextUInt();
    }
    EXPECT_EQ(Engine::Random::state(), expected.state());
    ASSERT_TRUE(boxes->result.has_value());
    EXPECT_EQ(boxes->result->clusters.size(), 3u);
    for (const Engine::Bounds& box : boxes->items) {
        EXPECT_LE(std::abs(box.center.x), 5.0f);
        // The small tolerance absorbs float rounding, since the size is derived from the stored
        // extents and may land just under 0.1.
        EXPECT_GE(box.size().y, 0.1f - 1e-6f);
    }

    auto* flat = object->AddComponent<KMeansDemo2D>();
    flat->Generate();
    // Both values are copies taken before Recluster. Equal clusters show that the clustering
    // repeats exactly for the same items, and an equal state shows that it draws no random
    // numbers.
    const auto before = flat->result->clusters;
    const auto state = Engine::Random::state();
    flat->Recluster();
    EXPECT_EQ(flat->result->clusters, before);
    EXPECT_EQ(Engine::Random::state(), state);
    // Hues 0, 1/3 and 2/3 of full saturation and value are pure red, green and blue.
    EXPECT_TRUE(KMeansClusterColour(flat->settings, 0, 3) == Engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(KMeansClusterColour(flat->settings, 1, 3) == Engine::Color(0, 1, 0, 1));
    EXPECT_TRUE(KMeansClusterColour(flat->settings, 2, 3) == Engine::Color(0, 0, 1, 1));
    flat->settings.colourByCluster = false;
    EXPECT_TRUE(KMeansClusterColour(flat->settings, 1, 3) == Engine::Color::yellow);
    // There is no fixture around this test, so it clears the objects it created itself.
    Engine::Lifecycle::ResetAll();
}

using KMeansGizmosTest = Engine::Tests::RuntimeTest;

// Searches the direct children of the demo's object and returns the first one with the gizmo root
// name. A null result means that no drawing exists at the moment, which the tests below use as the
// sign that drawing is off or was removed.
Engine::GameObject* GizmoRoot(const Engine::Component& demo) {
    Engine::Transform& transform = demo.transform();
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        if (transform.GetChild(i).gameObject().name() == KMeansGizmos::GizmoRootName) {
            return &transform.GetChild(i).gameObject();
        }
    }
    return nullptr;
}

TEST_F(KMeansGizmosTest, DrawingIsOffUnlessTurnedOn) {
    auto* demo = Engine::GameObject::Create("demo")->AddComponent<KMeansDemo3D>();
    demo->Generate();
    Ticks(2);
    EXPECT_EQ(GizmoRoot(*demo), nullptr);
    // Also rules out a child under some other name, which GizmoRoot would miss.
    EXPECT_EQ(demo->transform().childCount(), 0u);
}

TEST_F(KMeansGizmosTest, PointDemoDrawsADiscPerPointInItsClusterColour) {
    auto* demo = Engine::GameObject::Create("demo")->AddComponent<KMeansDemo2D>();
    demo->settings.drawGizmos = true;
    Ticks(1);
    EXPECT_EQ(GizmoRoot(*demo), nullptr) << "nothing to draw before a result exists";
    Engine::Random::InitState(4);
    demo->Generate();
    Ticks(1);
    Engine::GameObject* root = GizmoRoot(*demo);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->transform().childCount(), demo->items.size());
    // Runs on across clusters instead of restarting, because the shapes lie cluster by cluster, in
    // member order within each. If cluster 0 had 20 members, the first member of cluster 1 would
    // be child 20.
    std::size_t child = 0;
    const int clusters = static_cast<int>(demo->result->clusters.size());
    for (int cluster = 0; cluster < clusters; ++cluster) {
        for (const int member : demo->result->clusters[static_cast<std::size_t>(cluster)]) {
            SCOPED_TRACE(member);
            const Engine::Transform& shape = root->transform().GetChild(child++);
            // A cluster stores indices into items, not the points themselves.
            const Engine::Vector2 point = demo->items[static_cast<std::size_t>(member)];
            EXPECT_TRUE(shape.localPosition() == Engine::Vector3(point.x, point.y, 0.0f));
            const auto* disc = shape.gameObject().GetComponent<Engine::Disc>();
            ASSERT_NE(disc, nullptr);
            EXPECT_TRUE(disc->color() == KMeansClusterColour(demo->settings, cluster, clusters));
            EXPECT_EQ(disc->radius(), KMeansGizmos::PointRadius);
        }
    }

    // Unchanged results keep the drawing; a new result replaces it; turning the drawing off removes it.
    const Engine::Ref<Engine::GameObject> first(root);
    Ticks(2);
    EXPECT_EQ(GizmoRoot(*demo), first.get());
    // The points are unchanged, so the clusters come out equal, yet the drawing must still be
    // rebuilt: a fresh result counts as new whatever its content.
    demo->Recluster();
    Ticks(1);
    EXPECT_EQ(first.get(), nullptr);
    ASSERT_NE(GizmoRoot(*demo), nullptr);
    // No new result is made here, so the change of settings alone has to bring the new colour into
    // the drawing by the next tick.
    demo->settings.colourByCluster = false;
    Ticks(1);
    const auto* recoloured = GizmoRoot(*demo)->transform().GetChild(0).gameObject().GetComponent<Engine::Disc>();
    EXPECT_TRUE(recoloured->color() == Engine::Color::yellow);
    demo->settings.drawGizmos = false;
    Ticks(1);
    EXPECT_EQ(GizmoRoot(*demo), nullptr);
}

TEST_F(KMeansGizmosTest, BoxDemoDrawsEachBoxAsSixFilledFaces) {
    auto* demo = Engine::GameObject::Create("demo")->AddComponent<KMeansBoundsDemo>();
    demo->settings.drawGizmos = true;
    demo->settings.itemCount = 4;
    // With a single cluster the drawing order is known in advance, so the first six children can
    // be matched to box 0.
    demo->settings.clusterCount = 1;
    demo->Generate();
    Ticks(1);
    Engine::GameObject* root = GizmoRoot(*demo);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->transform().childCount(), 4u * 6u);
    // Cluster 0 lists every box in order, so faces 0..5 belong to box 0: +z, -z, +x, -x, +y, -y.
    const Engine::Bounds box = demo->items[0];
    const Engine::Vector3 c = box.center;
    const Engine::Vector3 e = box.extents;
    // What one drawn rectangle should look like: its centre, its width and height, and the
    // direction its local forward axis points after rotation.
    struct Face {
        Engine::Vector3 position;
        Engine::Vector2 size;
        Engine::Vector3 normal;
    };
    // Opposite faces share one orientation and differ in position alone, so three directions serve
    // six faces. Width and height follow the two axes lying in the face. For a box with centre (1,
    // 2, 3) and extents (0.5, 1, 2), the +x face sits at (1.5, 2, 3) and measures 4 by 2, from
    // twice the z and y extents.
    const Face faces[] = {
        {c + Engine::Vector3(0, 0, e.z), {2 * e.x, 2 * e.y}, Engine::Vector3::forward},
        {c - Engine::Vector3(0, 0, e.z), {2 * e.x, 2 * e.y}, Engine::Vector3::forward},
        {c + Engine::Vector3(e.x, 0, 0), {2 * e.z, 2 * e.y}, Engine::Vector3::right},
        {c - Engine::Vector3(e.x, 0, 0), {2 * e.z, 2 * e.y}, Engine::Vector3::right},
        {c + Engine::Vector3(0, e.y, 0), {2 * e.x, 2 * e.z}, Engine::Vector3::down},
        {c - Engine::Vector3(0, e.y, 0), {2 * e.x, 2 * e.z}, Engine::Vector3::down},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Engine::Transform& shape = root->transform().GetChild(i);
        EXPECT_TRUE(shape.localPosition() == faces[i].position);
        EXPECT_TRUE(shape.localRotation() * Engine::Vector3::forward == faces[i].normal);
        const auto* rectangle = shape.gameObject().GetComponent<Engine::Rectangle>();
        ASSERT_NE(rectangle, nullptr);
        EXPECT_TRUE(rectangle->filled());
        EXPECT_TRUE(rectangle->size() == faces[i].size);
        EXPECT_TRUE(rectangle->color() == Engine::Color(1, 0, 0, 1)) << "hue 0 of 1 cluster";
    }
}

TEST_F(KMeansGizmosTest, DemoSceneShowsEveryDemoWithItsDrawingOn) {
    // Generate is not called by the test, so Build and the single tick must between them produce
    // the items, the results and the drawings. The child order is part of the check: boxes, 2D,
    // 3D, then the camera.
    Engine::GameObject* root = KMeansDemoScene::Build();
    ASSERT_EQ(root->transform().childCount(), 4u);
    Ticks(1);
    auto* boxes = root->transform().GetChild(0).gameObject().GetComponent<KMeansBoundsDemo>();
    auto* flat = root->transform().GetChild(1).gameObject().GetComponent<KMeansDemo2D>();
    auto* space = root->transform().GetChild(2).gameObject().GetComponent<KMeansDemo3D>();
    // Fatal on failure, because the lines below dereference these three pointers.
    ASSERT_TRUE(boxes != nullptr && flat != nullptr && space != nullptr);
    EXPECT_TRUE(boxes->settings.drawGizmos && flat->settings.drawGizmos && space->settings.drawGizmos);
    EXPECT_EQ(GizmoRoot(*boxes)->transform().childCount(), 6u * boxes->items.size());
    EXPECT_EQ(GizmoRoot(*flat)->transform().childCount(), flat->items.size());
    EXPECT_EQ(GizmoRoot(*space)->transform().childCount(), space->items.size());
    EXPECT_NE(root->transform().GetChild(3).gameObject().GetComponent<Engine::Camera>(), nullptr);
}

TEST_F(KMeansGizmosTest, SecondEntryPointOfThe2DDemoGeneratesTheSame) {
    auto* demo = Engine::GameObject::Create("demo")->AddComponent<KMeansDemo2D>();
    Engine::Random::InitState(77);
    demo->Generate();
    // Copies, because the second generation overwrites items and result. Seeding with 77 again
    // before GenerateFromMenu gives both runs the same number sequence, and the equal end state
    // shows that they consumed equally much of it.
    const auto items = demo->items;
    const auto clusters = demo->result->clusters;
    const auto state = Engine::Random::state();
    Engine::Random::InitState(77);
    demo->GenerateFromMenu();
    EXPECT_EQ(demo->items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(demo->items[i] == items[i]);
    }
    EXPECT_EQ(demo->result->clusters, clusters);
    EXPECT_EQ(Engine::Random::state(), state);
}

} // namespace
} // namespace Ostran::Core
