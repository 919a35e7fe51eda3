#include <cmath>

#include <gtest/gtest.h>

#include "Ostran.Core/clustering/KMeansDemos.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Ostran::Core {
namespace {

TEST(KMeansDemos, GenerateDrawsFromTheEngineGeneratorAndClusters) {
    Engine::GameObject* object = Engine::GameObject::Create("demo");
    auto* boxes = object->AddComponent<KMeansBoundsDemo>();
    Engine::Random::InitState(21);
    boxes->Generate();
    Engine::RandomGenerator expected(21);
    for (int i = 0; i < 6 * 50; ++i) {
        (void)expected.NextUInt();
    }
    EXPECT_EQ(Engine::Random::state(), expected.state());
    ASSERT_TRUE(boxes->result.has_value());
    EXPECT_EQ(boxes->result->clusters.size(), 3u);
    for (const Engine::Bounds& box : boxes->items) {
        EXPECT_LE(std::abs(box.center.x), 5.0f);
        EXPECT_GE(box.size().y, 0.1f - 1e-6f);
    }

    auto* flat = object->AddComponent<KMeansDemo2D>();
    flat->Generate();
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
    Engine::Lifecycle::ResetAll();
}

} // namespace
} // namespace Ostran::Core
