#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"

namespace Engine {
namespace {

// The scene store exists before the first light, so at exit it is torn down after anything made later
// with static lifetime; the lights it still owns then leave the light list, which must still be there.
[[noreturn]] void ExitWithALightStillInTheScene() {
    GameObject::Create("Sun")->AddComponent<Light>();
    std::exit(0);
}

TEST(LightDeathTest, ListOutlivesTheScenesTornDownAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no light was made before the scene
    EXPECT_EXIT(ExitWithALightStillInTheScene(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Engine
