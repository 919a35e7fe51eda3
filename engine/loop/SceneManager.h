#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/loop/AsyncOperation.h"

namespace Engine {

class Scene;
class FrameLoop;

enum class LoadSceneMode { Single, Additive };

// Scenes by name and build index. A scene is a builder function that creates its content in a fresh,
// empty scene; build indices follow registration order, and index 0 is the boot scene.
//
// Loads never happen in the middle of a frame's updates: a load requested during frame N (or before the
// first frame) is carried out at the start of frame N+1, after input and the main-thread queue and
// before the fixed steps, so the new scene's behaviours start and update in that frame. Requests are
// carried out one at a time in the order made; one held at 0.9 (allowSceneActivation false) holds back
// those after it.
//
// Single mode unloads every loaded scene first (destroying its objects; objects given to
// DontDestroyOnLoad survive), then builds the new scene and makes it active. Additive mode builds it
// beside the others and leaves the active scene as it was.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registers the next build index. Throws ArgumentException for an empty or already used name.
    static int RegisterScene(std::string name, Builder builder);
    [[nodiscard]] static int sceneCountInBuildSettings();
    // -1 when no scene of that name or path ("Scenes/Title.scene" finds "Title") is registered.
    [[nodiscard]] static int GetBuildIndexByName(std::string_view nameOrPath);

    // Unknown names and indices throw ArgumentException at the call.
    static void LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    [[nodiscard]] static Scene& GetActiveScene();
    static void SetActiveScene(Scene& scene);
    // Loaded scenes, not counting the DontDestroyOnLoad scene.
    [[nodiscard]] static int sceneCount();
    [[nodiscard]] static Scene* GetSceneAt(int index);
    [[nodiscard]] static Scene* GetSceneByName(std::string_view name);

    // After a scene was built (its objects awake and enabled).
    [[nodiscard]] static Event<Scene&, LoadSceneMode>& sceneLoaded();
    // When the active scene changes; the previous one is null when it was unloaded.
    [[nodiscard]] static Event<Scene*, Scene&>& activeSceneChanged();

    // Carries out the queued loads that may go ahead. The frame loop calls it once per frame.
    static void ProcessLoads();

    // Forgets registrations, queued loads and event handlers. For tests.
    static void Reset();
};

} // namespace Engine
