/*
 * Checks how scenes are created, made active, unloaded and kept apart, and what happens to the
 * objects inside them. Most tests build a small hierarchy in the active scene, call the registry,
 * and then compare the callbacks that Recorder components wrote into the fixture's events list, or
 * ask a Ref whether its target still lives. New objects land in the active scene, so the order of
 * CreateScene, SetActiveScene and GameObject::Create decides where each one starts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/engine/scene/SceneTest.h"

namespace Engine::Tests {
namespace {

using Events = std::vector<std::string>;
using SceneRegistryTest = SceneTest;

TEST_F(SceneRegistryTest, UnloadingDestroysEveryObjectRootByRoot) {
    Scene& level = SceneRegistry::CreateScene("level", 1);
    GameObject* first = GameObject::Create("first");
    // The child gets its Recorder before the parent does, so the parent-first order expected below
    // must come from the hierarchy and not from the order of AddComponent.
    GameObject::Create("child", &first->transform())->AddComponent<Recorder>(events, "child");
    first->AddComponent<Recorder>(events, "first");
    GameObject::Create("second")->AddComponent<Recorder>(events, "second");
    Ref<GameObject> firstRef(first);
    Ref<Scene> levelRef(&level);
    // Drops what creation recorded, leaving only the callbacks of the unload to compare.
    events.clear();

    SceneRegistry::UnloadScene(level);
    // Within one root, every OnDisable comes before the first OnDestroy, parent before child; the
    // second root starts only after the first is finished.
    EXPECT_EQ(events, (Events{"first.OnDisable", "child.OnDisable", "first.OnDestroy", "child.OnDestroy",
                              "second.OnDisable", "second.OnDestroy"}));
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(levelRef);
    EXPECT_TRUE(SceneRegistry::LoadedScenes().empty());
}

TEST_F(SceneRegistryTest, ObjectsMadeWhileUnloadingGoToo) {
    Scene& level = SceneRegistry::CreateScene("level");
    auto* spawner = GameObject::Create("spawner")->AddComponent<Recorder>(events, "spawner");
    Ref<GameObject> spawned;
    // The object is created in the middle of the teardown, after the unload has begun, and must
    // not outlive the scene.
    spawner->onDestroy = [&](Recorder&) { spawned = Ref<GameObject>(GameObject::Create("late")); };
    SceneRegistry::UnloadScene(level);
    EXPECT_FALSE(spawned);
}

TEST_F(SceneRegistryTest, DontDestroyOnLoadSurvivesUnloading) {
    Scene& level = SceneRegistry::CreateScene("level");
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* child = GameObject::Create("child", &keeper->transform());
    keeper->AddComponent<Recorder>(events, "keeper");
    events.clear();

    DontDestroyOnLoad(keeper);
    EXPECT_EQ(keeper->scene(), &SceneRegistry::DontDestroyOnLoadScene());
    EXPECT_EQ(child->scene(), keeper->scene());
    // The child moved along with its root, so nothing is left in the level for the unload to
    // destroy.
    EXPECT_EQ(level.rootCount(), 0u);

    SceneRegistry::UnloadScene(level);
    EXPECT_TRUE(IsAlive(keeper));
    EXPECT_TRUE(events.empty());
    Frame();
    // Start was still pending when the object moved; the move neither fired nor lost it.
    EXPECT_EQ(events.front(), "keeper.Start");
    EXPECT_EQ(GameObject::Find("child"), child);
}

TEST_F(SceneRegistryTest, DontDestroyOnLoadOfAChildWarnsAndStays) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    LogCapture log;
    // Passing a component stands for its GameObject, which is refused here because it has a
    // parent.
    DontDestroyOnLoad(child->AddComponent<Recorder>(events, "child"));
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_EQ(child->scene(), parent->scene());
    EXPECT_EQ(child->transform().parent(), &parent->transform());
}

TEST_F(SceneRegistryTest, ActiveSceneRules) {
    Scene& first = SceneRegistry::CreateScene("first", 0);
    Scene& second = SceneRegistry::CreateScene("second", 1);
    // The first scene created became active, and creating the second did not change that.
    EXPECT_EQ(&SceneRegistry::ActiveScene(), &first);
    SceneRegistry::SetActiveScene(second);
    EXPECT_EQ(GameObject::Create("made")->scene(), &second);
    EXPECT_THROW(SceneRegistry::SetActiveScene(SceneRegistry::DontDestroyOnLoadScene()), ArgumentException);
    EXPECT_THROW(SceneRegistry::UnloadScene(SceneRegistry::DontDestroyOnLoadScene()), ArgumentException);
    SceneRegistry::UnloadScene(second);
    // Unloading the active scene hands the role to the one still loaded. The DontDestroyOnLoad
    // scene does not appear in LoadedScenes.
    EXPECT_EQ(&SceneRegistry::ActiveScene(), &first);
    EXPECT_EQ(SceneRegistry::LoadedScenes(), (std::vector<Scene*>{&first}));
}

TEST_F(SceneRegistryTest, MoveGameObjectToSceneTakesRootsOnly) {
    SceneRegistry::CreateScene("first");
    Scene& second = SceneRegistry::CreateScene("second");
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", &root->transform());
    // A child cannot leave its parent behind, so the move throws; moving the root afterwards takes
    // the child along.
    EXPECT_THROW(SceneRegistry::MoveGameObjectToScene(*child, second), ArgumentException);
    SceneRegistry::MoveGameObjectToScene(*root, second);
    EXPECT_EQ(second.GetRootGameObjects(), (std::vector<GameObject*>{root}));
    EXPECT_EQ(child->scene(), &second);
}

} // namespace
} // namespace Engine::Tests
