/*
 * Passes pose changes to one listener function, while the watcher count lives in each transform.
 */
#include "engine/scene/detail/PoseWatch.h"

#include "engine/scene/Transform.h"

namespace Engine::detail {

namespace {
PoseWatch::Listener currentListener = nullptr; // main thread only
}

void PoseWatch::SetListener(Listener listener) {
    currentListener = listener;
}

void PoseWatch::AddWatcher(Transform& transform) {
    ++transform.poseWatchers;
}

void PoseWatch::RemoveWatcher(Transform& transform) {
    // A removal without a matching add leaves the count at zero instead of going below it.
    if (transform.poseWatchers > 0) {
        --transform.poseWatchers;
    }
}

void PoseWatch::Notify(Transform& transform) {
    if (currentListener != nullptr) {
        currentListener(transform);
    }
}

} // namespace Engine::detail
