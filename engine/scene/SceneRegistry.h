#pragma once

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Object;
class Scene;

// The loaded scenes, the active one and the persistent scene that survives scene changes. Scene loading
// by name or build index with progress sits on top of this.
class SceneRegistry {
public:
    // A new empty, loaded scene, last in load order. It becomes active when no scene was.
    static Scene& CreateScene(std::string name, int buildIndex = -1);
    // The scene new objects go to. When no scene is loaded an empty "Untitled" scene is made.
    [[nodiscard]] static Scene& ActiveScene();
    // Throws ArgumentException for the persistent scene or a scene that is not loaded.
    static void SetActiveScene(Scene& scene);
    // Loaded scenes in load order, without the persistent scene.
    [[nodiscard]] static std::vector<Scene*> LoadedScenes();
    // Holds the objects given to DontDestroyOnLoad; made on first use, never unloaded.
    [[nodiscard]] static Scene& DontDestroyOnLoadScene();
    // Destroys every object of the scene at once (OnDisable, then OnDestroy, root by root, each
    // hierarchy in pre-order), then the scene itself. If it was active, the first remaining loaded
    // scene becomes active. Throws ArgumentException for the persistent scene.
    static void UnloadScene(Scene& scene);
    // Moves a root object (with its hierarchy) to another loaded scene; a child is refused with
    // ArgumentException.
    static void MoveGameObjectToScene(GameObject& object, Scene& scene);
};

// Moves the root object of `target` (a game object or a component's object) to the persistent scene.
// For an object that has a parent it logs a warning and does nothing, as the platform does.
void DontDestroyOnLoad(Object* target);

} // namespace Engine
