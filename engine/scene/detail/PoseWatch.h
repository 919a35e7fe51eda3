#pragma once

namespace Engine {
class Transform;
}

namespace Engine::detail {

// Lets a module above the scene follow world poses as they change (the collision worlds do, so that a
// query right after a move finds the object where it now is). While a transform has watchers, each
// change that makes its world pose stale calls the listener at once, from inside the setter, on the main
// thread. The listener must not change transforms; it should only note the transform for later.
struct PoseWatch {
    using Listener = void (*)(Transform& transform);

    // One listener for the engine; null removes it.
    static void SetListener(Listener listener);
    // Counted: a transform stays watched until every AddWatcher is matched by a RemoveWatcher.
    static void AddWatcher(Transform& transform);
    static void RemoveWatcher(Transform& transform);

    // Called by Transform for a watched transform whose world pose went stale.
    static void Notify(Transform& transform);
};

} // namespace Engine::detail
