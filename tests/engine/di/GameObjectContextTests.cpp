/*
 * Covers containers that belong to one scene object, and pools whose items come from a prefab.
 * Each car instance carries a GameObjectContext; CarInstaller binds a CarEngine in that context's
 * container, and a Wheel further down resolves it in Inject before using it in Awake. Lookups the
 * car cannot answer, such as the Journal, go on to the game container. FrameLoop ticks the engines
 * until their car is destroyed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/DiContainer.h"
#include "engine/di/GameObjectContext.h"
#include "engine/di/MemoryPool.h"
#include "engine/di/MonoInstaller.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

using namespace Engine;

struct Journal {
    std::vector<std::string> lines;
};

// One per car instance: bound by the car's own installer.
struct CarEngine : ITickable, IDisposable {
    using Dependencies = Deps<Journal>;
    // The number identifies the car in the log. The count is static and grows with each
    // construction, so the fixture sets it back to zero to make the first engine number 1.
    explicit CarEngine(Journal& journal) : journal(journal), number(++count) {}
    void Tick() override { journal.lines.push_back("tick engine " + std::to_string(number)); }
    void Dispose() override { journal.lines.push_back("dispose engine " + std::to_string(number)); }
    Journal& journal;
    int number;
    static inline int count = 0;
};

// Sits on the car's root next to the context and binds the car's services.
class CarInstaller : public MonoInstaller {
public:
    void InstallBindings(DiContainer& container) override {
        container.BindInterfacesAndSelfTo<CarEngine>().AsSingle();
        // The id marks this Transform as the car's root, so a component deeper in the car can ask
        // for it without walking up the hierarchy.
        container.BindInstance(gameObject().transform()).WithId("car");
    }
};

// A component deep in the car that needs the car's engine and the game-wide journal.
class Wheel : public Behaviour, public IInjectable {
public:
    void Inject(DiContainer& container) override {
        engine = &container.Resolve<CarEngine>();
        carRoot = &container.ResolveId<Transform>("car");
    }
    // Uses engine without a check, so Inject has to come first. The journal is reached through the
    // engine, which received it from the game container.
    void Awake() override { engine->journal.lines.push_back("wheel awake, engine " + std::to_string(engine->number)); }
    CarEngine* engine = nullptr;
    Transform* carRoot = nullptr;
};

class GameObjectContextFixture : public ::testing::Test {
protected:
    GameObjectContextFixture() {
        Lifecycle::ResetAll();
        FrameLoop::Reset();
        CarEngine::count = 0;
        game.BindInstance(journal);
    }
    ~GameObjectContextFixture() override {
        // Disposed while the journal still exists, because CarEngine writes to it in Dispose.
        game.Dispose();
        FrameLoop::Reset();
        Lifecycle::ResetAll();
    }
    static Prefab CarPrefab() {
        return Prefab("Car", [](GameObject& root) {
            auto* context = root.AddComponent<GameObjectContext>();
            // The installer is registered while the prefab is being built, since Wheel's Inject
            // already depends on its bindings.
            context->AddInstaller(*root.AddComponent<CarInstaller>());
            GameObject* axle = GameObject::Create("Axle", &root.transform());
            GameObject::Create("Wheel", &axle->transform())->AddComponent<Wheel>();
        });
    }
    Journal journal;
    DiContainer game;
};

TEST_F(GameObjectContextFixture, EachInstanceGetsItsOwnContainerBeforeAwake) {
    GameObject* first = game.InstantiatePrefab(CarPrefab());
    GameObject* second = game.InstantiatePrefab(CarPrefab());
    Wheel* firstWheel = first->GetComponentInChildren<Wheel>();
    Wheel* secondWheel = second->GetComponentInChildren<Wheel>();
    // An engine shared between the cars would show the same number in both wheels.
    EXPECT_EQ(firstWheel->engine->number, 1);
    EXPECT_EQ(secondWheel->engine->number, 2);
    EXPECT_EQ(firstWheel->carRoot, &first->transform());
    EXPECT_EQ(&first->GetComponent<GameObjectContext>()->container().Resolve<Journal>(), &journal);
    EXPECT_FALSE(game.HasBinding<CarEngine>()) << "the car's bindings stay in the car";
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"wheel awake, engine 1", "wheel awake, engine 2"}));
}

TEST_F(GameObjectContextFixture, TicksWhileAliveAndIsDisposedWithItsObject) {
    GameObject* first = game.InstantiatePrefab(CarPrefab());
    game.InstantiatePrefab(CarPrefab());
    journal.lines.clear();
    // The step length does not affect the lines, as the engine's Tick takes no argument. The cars
    // tick although game.Start is not called.
    FrameLoop::Tick(0.02f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"tick engine 1", "tick engine 2"}));

    journal.lines.clear();
    // Destroying the first car disposes its engine ahead of the next tick line and stops its
    // ticking, while the second car carries on.
    DestroyImmediate(first);
    FrameLoop::Tick(0.02f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"dispose engine 1", "tick engine 2"}));
}

// Pooled markers made from a prefab.
class Marker : public Behaviour {
public:
    Transform* target = nullptr;
};

class MarkerPool : public MonoMemoryPool<Transform*, Marker> {
protected:
    // Sets just the target; the switching between active and inactive that the test observes comes
    // from the base pool.
    void Reinitialize(Transform* target, Marker& marker) override { marker.target = target; }
};

TEST_F(GameObjectContextFixture, PrefabPoolKeepsInactiveItemsUnderItsGroup) {
    game.BindMemoryPool<Marker, MarkerPool>()
        .WithInitialSize(3)
        .FromComponentInNewPrefab(Prefab("Marker", [](GameObject& root) { root.AddComponent<Marker>(); }))
        .UnderTransformGroup("Markers");
    game.Start();
    MarkerPool& pool = game.Resolve<MarkerPool>();
    GameObject* group = GameObject::Find("Markers");
    // ASSERT is needed here and on the next line, because the code below dereferences group and
    // reads three children by index.
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->transform().childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(group->transform().GetChild(i).gameObject().activeSelf());
    }

    Transform& target = GameObject::Create("Target")->transform();
    Marker* marker = pool.Spawn(&target);
    EXPECT_TRUE(marker->gameObject().activeSelf());
    EXPECT_EQ(marker->target, &target);
    pool.Despawn(marker);
    EXPECT_FALSE(marker->gameObject().activeSelf());
    // One item was taken and returned, so the inactive count went from 3 to 2 and back to 3.
    EXPECT_EQ(pool.NumInactive(), 3);
}

} // namespace
} // namespace Engine
