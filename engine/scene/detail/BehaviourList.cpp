#include "engine/scene/detail/BehaviourList.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Behaviour.h"

namespace Engine::detail {

ListLink& BehaviourList::LinkOf(const Behaviour& behaviour) const {
    return const_cast<Behaviour&>(behaviour).links[static_cast<std::size_t>(phase)];
}

void (*BehaviourList::CallOf(const Behaviour& behaviour) const)(Behaviour&) {
    switch (phase) {
    case Phase::FixedUpdate:
        return behaviour.frameCalls->fixedUpdate;
    case Phase::Update:
        return behaviour.frameCalls->update;
    case Phase::LateUpdate:
        return behaviour.frameCalls->lateUpdate;
    default:
        return nullptr;
    }
}

void BehaviourList::Add(Behaviour& behaviour, int order) {
    ListLink& link = LinkOf(behaviour);
    if (link.index >= 0) {
        return;
    }
    link.index = static_cast<int>(pending.size());
    link.pending = true;
    pending.push_back({&behaviour, CallOf(behaviour), order, behaviour.GetInstanceID()});
    ++liveCount;
}

void BehaviourList::Remove(Behaviour& behaviour) {
    ListLink& link = LinkOf(behaviour);
    if (link.index < 0) {
        return;
    }
    auto& from = link.pending ? pending : slots;
    assert(from[static_cast<std::size_t>(link.index)].behaviour == &behaviour);
    from[static_cast<std::size_t>(link.index)].behaviour = nullptr;
    if (!link.pending) {
        ++holes;
    }
    link = {};
    --liveCount;
}

bool BehaviourList::Contains(const Behaviour& behaviour) const {
    return LinkOf(behaviour).index >= 0;
}

void BehaviourList::Clear() {
    slots.clear();
    pending.clear();
    holes = 0;
    liveCount = 0;
}

void BehaviourList::Merge() {
    if (passes > 0 || (pending.empty() && holes == 0)) {
        return;
    }
    std::erase_if(slots, [](const Slot& slot) { return slot.behaviour == nullptr; });
    std::erase_if(pending, [](const Slot& slot) { return slot.behaviour == nullptr; });
    const auto before = [](const Slot& a, const Slot& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    std::sort(pending.begin(), pending.end(), before);
    std::vector<Slot> merged;
    merged.reserve(slots.size() + pending.size());
    std::merge(slots.begin(), slots.end(), pending.begin(), pending.end(), std::back_inserter(merged), before);
    slots = std::move(merged);
    pending.clear();
    holes = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        LinkOf(*slots[i].behaviour) = ListLink{static_cast<std::int32_t>(i), false};
    }
}

} // namespace Engine::detail
