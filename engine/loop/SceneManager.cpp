/*
 * Keeps the registered scenes and a queue of load requests, and turns requests into built scenes
 * when ProcessLoads is called. The LoadScene and LoadSceneAsync calls check the name or index and
 * only queue; ProcessLoads later takes each request through Activate, which unloads, creates,
 * builds and raises events, and then Complete, which finishes the operation. Registrations, queue
 * and events share one ManagerState, while the loaded scenes themselves live in SceneRegistry.
 */
#include "engine/loop/SceneManager.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/core/Ref.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"

namespace Engine {

namespace {

// Progress of a load whose content is in; it stays there while activation is held.
constexpr float LoadedProgress = 0.9f;

struct Registered {
    std::string name;
    SceneManager::Builder builder;
};

struct PendingLoad {
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<detail::AsyncOperationState> operation;
};

struct ManagerState {
    std::vector<Registered> scenes;
    std::deque<PendingLoad> pending;
    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene*, Scene&> activeSceneChanged;
};

// The state is created on first use, so scenes can be registered during static initialisation of
// other source files.
ManagerState& State() {
    static ManagerState state;
    return state;
}

// "Assets/Scenes/Title.scene" → "Title".
std::string_view BareName(std::string_view path) {
    if (const size_t slash = path.find_last_of('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    // Runs after the folders are cut off, so a dot in a folder name does no harm. A dot at
    // position 0 is kept: ".scene" stays ".scene" instead of becoming empty.
    if (const size_t dot = path.find_last_of('.'); dot != std::string_view::npos && dot > 0) {
        path = path.substr(0, dot);
    }
    return path;
}

int RequireIndex(std::string_view nameOrPath) {
    const int index = SceneManager::GetBuildIndexByName(nameOrPath);
    if (index < 0) {
        throw ArgumentException("No scene named '" + std::string(nameOrPath) +
                                "' is registered; register it with SceneManager::RegisterScene first");
    }
    return index;
}

void RequireIndex(int buildIndex) {
    const int count = SceneManager::sceneCountInBuildSettings();
    if (buildIndex < 0 || buildIndex >= count) {
        throw ArgumentException("Scene build index " + std::to_string(buildIndex) + " is out of range [0, " +
                                std::to_string(count) + ")");
    }
}

// The guard is around the whole Invoke, so an exception that leaves it does not stop the load that
// raised the event.
template <class EventType, class... Args>
void Raise(EventType& event, Args&&... args) {
    GuardedCall([&] { event.Invoke(std::forward<Args>(args)...); }, nullptr, "A scene event handler");
}

Scene* CurrentActive() {
    return SceneRegistry::LoadedScenes().empty() ? nullptr : &SceneRegistry::ActiveScene();
}

// The batch is declared before the guarded call and so outlives the builder. Activate carries on
// after a builder that threw, with whatever objects it had created.
void Build(Scene& scene, const SceneManager::Builder& builder) {
    // Awake and OnEnable of the whole scene run after it is built, by execution order.
    ActivationBatch batch;
    GuardedCall([&] { builder(scene); }, nullptr, "A scene builder");
}

void Activate(const PendingLoad& load) {
    ManagerState& state = State();
    // A copy, because a builder or handler may register more scenes and make the vector
    // reallocate. The index needs no check here: it was checked when queued, and Reset drops
    // registrations and queue together.
    const Registered entry = state.scenes[static_cast<size_t>(load.buildIndex)];
    // Held as a Ref so that it reads null after Single mode has unloaded the scene, where a plain
    // pointer would dangle.
    const Ref<Scene> previous(CurrentActive());
    if (load.mode == LoadSceneMode::Single) {
        for (Scene* old : SceneRegistry::LoadedScenes()) {
            SceneRegistry::UnloadScene(*old);
        }
    }
    Scene& scene = SceneRegistry::CreateScene(entry.name, load.buildIndex);
    SceneRegistry::SetActiveScene(scene); // new objects go to the scene being built
    Build(scene, entry.builder);
    // An additive load also becomes active when no scene was loaded before, since there is none to
    // give the role back to.
    const bool becameActive = load.mode == LoadSceneMode::Single || previous.get() == nullptr;
    if (!becameActive) {
        SceneRegistry::SetActiveScene(*previous.get());
    }
    // A sceneLoaded handler may unload the new scene; the Ref shows that, and the second event is
    // then skipped instead of passing a dead scene.
    const Ref<Scene> loaded(&scene);
    Raise(state.sceneLoaded, scene, load.mode);
    if (becameActive && loaded.get() != nullptr) {
        Raise(state.activeSceneChanged, previous.get(), scene);
    }
}

void Complete(const PendingLoad& load) {
    // Progress and done are set before the handlers run, so a handler sees a finished operation.
    load.operation->progress = 1.0f;
    load.operation->done = true;
    AsyncOperation operation(load.operation);
    // Moved out first, so a handler that touches the operation's list does not disturb this loop.
    const auto handlers = std::move(load.operation->completed);
    for (const auto& handler : handlers) {
        GuardedCall([&] { handler(operation); }, nullptr, "A scene load handler");
    }
}

// The queue entry and the returned AsyncOperation share one state, which is how ProcessLoads sees
// allowActivation and how the holder sees progress.
AsyncOperation Queue(int buildIndex, LoadSceneMode mode) {
    auto operation = std::make_shared<detail::AsyncOperationState>();
    State().pending.push_back(PendingLoad{buildIndex, mode, operation});
    return AsyncOperation(std::move(operation));
}

} // namespace

int SceneManager::RegisterScene(std::string name, Builder builder) {
    ManagerState& state = State();
    if (name.empty()) {
        throw ArgumentException("A scene needs a name");
    }
    // The lookup also tries the bare name, so with "Title" registered, "Scenes/Title.scene" is
    // refused too.
    if (GetBuildIndexByName(name) >= 0) {
        throw ArgumentException("A scene named '" + name + "' is already registered");
    }
    state.scenes.push_back(Registered{std::move(name), std::move(builder)});
    return static_cast<int>(state.scenes.size()) - 1;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(State().scenes.size());
}

int SceneManager::GetBuildIndexByName(std::string_view nameOrPath) {
    const auto& scenes = State().scenes;
    // Two full passes: an exact match at any index wins over a match of the bare name.
    for (const std::string_view wanted : {nameOrPath, BareName(nameOrPath)}) {
        for (size_t i = 0; i < scenes.size(); ++i) {
            if (scenes[i].name == wanted) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    // The operation is dropped, so the caller has no handle to hold this load back or wait for it.
    static_cast<void>(Queue(RequireIndex(nameOrPath), mode));
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    RequireIndex(buildIndex);
    static_cast<void>(Queue(buildIndex, mode));
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    return Queue(RequireIndex(nameOrPath), mode);
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    RequireIndex(buildIndex);
    return Queue(buildIndex, mode);
}

Scene& SceneManager::GetActiveScene() {
    return SceneRegistry::ActiveScene();
}

void SceneManager::SetActiveScene(Scene& scene) {
    const Ref<Scene> previous(CurrentActive());
    SceneRegistry::SetActiveScene(scene);
    // Setting the scene that is already active raises no event.
    if (previous.get() != &scene) {
        Raise(State().activeSceneChanged, previous.get(), scene);
    }
}

int SceneManager::sceneCount() {
    return static_cast<int>(SceneRegistry::LoadedScenes().size());
}

Scene* SceneManager::GetSceneAt(int index) {
    const auto scenes = SceneRegistry::LoadedScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        throw ArgumentOutOfRangeException("Scene index " + std::to_string(index) + " is out of range [0, " +
                                          std::to_string(scenes.size()) + ")");
    }
    return scenes[static_cast<size_t>(index)];
}

// The same scene can be loaded more than once in Additive mode; the first match in registry order
// is returned.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* scene : SceneRegistry::LoadedScenes()) {
        if (scene->name() == name) {
            return scene;
        }
    }
    return nullptr;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
    return State().sceneLoaded;
}

Event<Scene*, Scene&>& SceneManager::activeSceneChanged() {
    return State().activeSceneChanged;
}

void SceneManager::ProcessLoads() {
    // The budget is fixed at entry: with two loads queued and the first builder asking for a
    // third, two run now. The empty check covers a builder or handler that calls Reset.
    ManagerState& state = State();
    // Loads requested by the scenes built here wait for the next frame.
    for (size_t budget = state.pending.size(); budget > 0 && !state.pending.empty(); --budget) {
        PendingLoad& head = state.pending.front();
        head.operation->progress = std::max(head.operation->progress, LoadedProgress);
        // Returns instead of skipping to the next entry, which keeps loads in request order.
        if (!head.operation->allowActivation) {
            return;
        }
        // Copied because pop_front destroys the entry that head refers to, and popped before
        // Activate so that user code finds this load already off the queue.
        const PendingLoad load = head;
        state.pending.pop_front();
        Activate(load);
        Complete(load);
    }
}

// Scenes already loaded stay in SceneRegistry, and the operations of dropped loads are not
// completed.
void SceneManager::Reset() {
    State() = ManagerState{};
}

} // namespace Engine
