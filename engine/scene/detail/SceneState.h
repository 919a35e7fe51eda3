#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/HookList.h"
#include "engine/core/Ref.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/detail/BehaviourList.h"

namespace Engine::detail {

// Everything the scene layer keeps between calls. Destroyed at exit without callbacks.
struct SceneState {
    std::array<BehaviourList, PhaseCount> lists{BehaviourList(Phase::Start), BehaviourList(Phase::FixedUpdate),
                                                BehaviourList(Phase::Update), BehaviourList(Phase::LateUpdate)};
    std::vector<Ref<Object>> destroyQueue;
    int batchDepth = 0;
    std::vector<Ref<Behaviour>> batch;
    HookList<Lifecycle::BehaviourListener> listeners;

    // Declared after the lists: the scenes (and their objects) go first.
    std::vector<std::unique_ptr<Scene>> loaded;
    Scene* active = nullptr;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> templates; // inactive prefab templates, in no scene list

    BehaviourList& List(Phase phase) { return lists[static_cast<std::size_t>(phase)]; }
};

SceneState& State();

} // namespace Engine::detail
