/*
 * Loads small registered scenes through SceneManager and checks when loading happens and in which
 * order callbacks fire. A scene's builder creates one object with a Recorder, which writes its
 * lifecycle calls to the same log as the sceneLoaded and activeSceneChanged handlers, so a single
 * vector shows how they interleave. Loads are requests that take effect in a later
 * FrameLoop::Tick, so the tests request, tick and then inspect. They also cover held activation,
 * additive loading, refused arguments and awaiting a load from a coroutine.
 */
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/loop/SceneManager.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

namespace {

// Recorders are made by AddComponent without arguments, so they reach the running test's log
// through this pointer. It must be set before any Recorder wakes.
std::vector<std::string>* events = nullptr;

class Recorder : public Behaviour {
public:
    void Awake() override { events->push_back("Awake " + gameObject().name()); }
    void Start() override { events->push_back("Start " + gameObject().name()); }
    void OnDestroy() override { events->push_back("OnDestroy " + gameObject().name()); }
};

void OneRecorder(const char* name) {
    GameObject::Create(name)->AddComponent<Recorder>();
}

} // namespace

class SceneManagerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        events = &log;
        // Registration order sets the build index: Boot is 0, Game is 1 and Overlay is 2. The
        // tests that load by number depend on this.
        SceneManager::RegisterScene("Boot", [](Scene&) { OneRecorder("boot object"); });
        SceneManager::RegisterScene("Game", [](Scene&) { OneRecorder("game object"); });
        SceneManager::RegisterScene("Overlay", [](Scene&) { OneRecorder("overlay object"); });
        loaded = SceneManager::sceneLoaded().Add([this](Scene& scene, LoadSceneMode mode) {
            log.push_back("loaded " + scene.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        changed = SceneManager::activeSceneChanged().Add([this](Scene* previous, Scene& next) {
            // The previous scene is null on the first load, and also when a single load has
            // already removed the old scene.
            log.push_back("active " + std::string(previous ? previous->name() : "none") + " -> " + next.name());
        });
    }
    void TearDown() override {
        // The base teardown goes first, while events still points at the log, because a Recorder
        // destroyed during it would write through the pointer in OnDestroy.
        RuntimeTest::TearDown();
        events = nullptr;
    }

    std::vector<std::string> log;
    EventToken loaded;
    EventToken changed;
};

TEST_F(SceneManagerTest, LoadsHappenAtTheStartOfTheNextFrame) {
    SceneManager::LoadScene(0);
    // The request alone changes nothing; the scene appears during the tick.
    EXPECT_EQ(SceneManager::sceneCount(), 0);
    FrameLoop::Tick(0.1f);
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    // Awake runs while the scene is being built, before either event, and Start comes after the
    // scene has become active.
    EXPECT_EQ(log, (std::vector<std::string>{"Awake boot object", "loaded Boot single", "active none -> Boot",
                                             "Start boot object"}));
}

TEST_F(SceneManagerTest, HeldActivationStaysAtNinetyPercentUntilAllowed) {
    SceneManager::LoadScene("Boot");
    FrameLoop::Tick(0.1f);
    // The Ref reads as null once the object is destroyed, which lets the test look at it after the
    // scene change.
    const Ref<GameObject> bootObject(GameObject::Find("boot object"));
    GameObject* persistent = GameObject::Create("persistent");
    DontDestroyOnLoad(persistent);
    const Ref<GameObject> persistentRef(persistent);
    // Drops the entries from loading Boot, so the emptiness check below covers just the held load.
    log.clear();

    // The path form finds the scene registered as "Game".
    AsyncOperation operation = SceneManager::LoadSceneAsync("Scenes/Game.scene");
    operation.SetAllowSceneActivation(false);
    EXPECT_EQ(operation.progress(), 0.0f);
    // More frames do not push progress past 0.9 while activation is held, and Boot stays loaded
    // and active.
    Ticks(3);
    EXPECT_FLOAT_EQ(operation.progress(), 0.9f);
    EXPECT_FALSE(operation.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
    EXPECT_TRUE(bootObject.get() != nullptr);
    EXPECT_TRUE(log.empty());

    operation.SetAllowSceneActivation(true);
    FrameLoop::Tick(0.1f);
    EXPECT_TRUE(operation.isDone());
    EXPECT_EQ(operation.progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(bootObject.get(), nullptr);
    EXPECT_NE(persistentRef.get(), nullptr);
    // The old scene is torn down before the new one is built, hence "none" as the previous scene.
    // The persistent object has no Recorder and leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy boot object", "Awake game object", "loaded Game single",
                                             "active none -> Game", "Start game object"}));
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveScene) {
    SceneManager::LoadScene("Game");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    // Both requests complete in this one frame, in the order they were made.
    FrameLoop::Tick(0.1f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    ASSERT_NE(SceneManager::GetSceneByName("Overlay"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Overlay")->objectCount(), 1u);
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Overlay");

    // The event fires inside the call; no tick is needed.
    SceneManager::SetActiveScene(*SceneManager::GetSceneByName("Overlay"));
    EXPECT_EQ(log.back(), "active Game -> Overlay");
}

TEST_F(SceneManagerTest, AHeldLoadHoldsBackTheLoadsAfterIt) {
    AsyncOperation held = SceneManager::LoadSceneAsync(1);
    held.SetAllowSceneActivation(false);
    AsyncOperation next = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
    Ticks(2);
    EXPECT_FALSE(next.isDone());
    // Progress of 0 shows that the second load has not even begun while the first is held.
    EXPECT_EQ(next.progress(), 0.0f);
    held.SetAllowSceneActivation(true);
    // Releasing the first load lets both finish in the same frame.
    FrameLoop::Tick(0.1f);
    EXPECT_TRUE(held.isDone());
    EXPECT_TRUE(next.isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(SceneManagerTest, UnknownScenesAndDuplicateNamesAreRefused) {
    EXPECT_THROW(SceneManager::LoadScene("Missing"), ArgumentException);
    // With three scenes registered, 3 is one past the last valid index.
    EXPECT_THROW(SceneManager::LoadScene(3), ArgumentException);
    EXPECT_THROW(static_cast<void>(SceneManager::LoadSceneAsync(-1)), ArgumentException);
    EXPECT_THROW(SceneManager::RegisterScene("Game", [](Scene&) {}), ArgumentException);
    EXPECT_THROW(SceneManager::RegisterScene("", [](Scene&) {}), ArgumentException);
    // The refused registrations left the list as it was.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
}

TEST_F(SceneManagerTest, CoroutineAwaitsTheLoad) {
    int doneFrame = 0;
    // The lambda captures nothing and takes the counter as a parameter: parameters are kept in the
    // coroutine frame, whereas captures would belong to the lambda object.
    auto routine = [](int& frame) -> Coroutine {
        co_await SceneManager::LoadSceneAsync("Game");
        frame = Time::frameCount();
    };
    CoroutineScheduler::Main().Start(routine(doneFrame));
    Ticks(2);
    EXPECT_EQ(doneFrame, 1); // loaded at the start of frame 1, seen by the coroutine pass of that frame
}

} // namespace Engine::Tests
