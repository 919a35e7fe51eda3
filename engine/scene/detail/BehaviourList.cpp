#include "engine/scene/detail/BehaviourList.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Behaviour.h"

namespace Engine::detail {

std::int32_t FrameRecords::Acquire(const FrameCalls* calls) {
    std::int32_t record;
    if (!freeRecords.empty()) {
        record = freeRecords.back();
        freeRecords.pop_back();
    } else {
        record = static_cast<std::int32_t>(records.size());
        records.emplace_back();
        freeRecords.reserve(records.size()); // so that Release never allocates
    }
    (*this)[record] = FrameRecord{{}, calls};
    return record;
}

void FrameRecords::Release(std::int32_t record) noexcept {
    (*this)[record] = FrameRecord{};
    freeRecords.push_back(record);
}

FrameRecords& Records() {
    static auto* table = new FrameRecords;
    return *table;
}

ListLink& BehaviourList::LinkOf(std::int32_t record) const {
    return Records()[record].links[static_cast<std::size_t>(phase)];
}

RunCalls BehaviourList::CallsOf(const FrameRecord& record) const {
    switch (phase) {
    case Phase::FixedUpdate:
        return record.calls->fixedUpdate;
    case Phase::Update:
        return record.calls->update;
    case Phase::LateUpdate:
        return record.calls->lateUpdate;
    default:
        return nullptr;
    }
}

void BehaviourList::Add(Behaviour& behaviour, int order) {
    const std::int32_t record = behaviour.frameRecord;
    ListLink& link = LinkOf(record);
    if (link.index >= 0) {
        return;
    }
    link.index = static_cast<std::int32_t>(pendingEntries.size());
    link.pending = true;
    pendingEntries.push_back(&behaviour);
    pendingKeys.push_back({order, behaviour.GetInstanceID(), record});
    ++liveCount;
}

void BehaviourList::Remove(Behaviour& behaviour) {
    ListLink& link = LinkOf(behaviour.frameRecord);
    if (link.index < 0) {
        return;
    }
    auto& from = link.pending ? pendingEntries : entries;
    assert(from[static_cast<std::size_t>(link.index)] == &behaviour);
    from[static_cast<std::size_t>(link.index)] = nullptr;
    if (!link.pending) {
        ++holes;
    }
    link = {};
    --liveCount;
}

bool BehaviourList::Contains(const Behaviour& behaviour) const {
    return LinkOf(behaviour.frameRecord).index >= 0;
}

void BehaviourList::Clear() {
    entries.clear();
    keys.clear();
    stretches.clear();
    pendingEntries.clear();
    pendingKeys.clear();
    holes = 0;
    liveCount = 0;
}

void BehaviourList::RunPhaseCalls() {
    Merge();
    ++passes;
    // A callback may clear the list, so the bound is read again after each stretch.
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const Stretch stretch = stretches[i];
        stretch.run(entries, stretch.begin, stretch.end);
    }
    --passes;
}

void BehaviourList::Merge() {
    if (passes > 0 || (pendingEntries.empty() && holes == 0)) {
        return;
    }
    struct Full {
        Behaviour* behaviour;
        Key key;
    };
    const auto collect = [](const std::vector<Behaviour*>& from, const std::vector<Key>& fromKeys) {
        std::vector<Full> kept;
        kept.reserve(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (from[i] != nullptr) {
                kept.push_back({from[i], fromKeys[i]});
            }
        }
        return kept;
    };
    const auto before = [](const Full& a, const Full& b) {
        return a.key.order != b.key.order ? a.key.order < b.key.order : a.key.sequence < b.key.sequence;
    };
    const std::vector<Full> current = collect(entries, keys);
    std::vector<Full> added = collect(pendingEntries, pendingKeys);
    std::sort(added.begin(), added.end(), before);
    std::vector<Full> merged;
    merged.reserve(current.size() + added.size());
    std::merge(current.begin(), current.end(), added.begin(), added.end(), std::back_inserter(merged), before);
    entries.resize(merged.size());
    keys.resize(merged.size());
    stretches.clear();
    for (std::size_t i = 0; i < merged.size(); ++i) {
        entries[i] = merged[i].behaviour;
        keys[i] = merged[i].key;
        FrameRecord& record = Records()[merged[i].key.record];
        record.links[static_cast<std::size_t>(phase)] = ListLink{static_cast<std::int32_t>(i), false};
        if (phase == Phase::Start) {
            continue;
        }
        const RunCalls run = CallsOf(record);
        const auto at = static_cast<std::uint32_t>(i);
        if (!stretches.empty() && stretches.back().run == run) {
            stretches.back().end = at + 1;
        } else {
            stretches.push_back({at, at + 1, run});
        }
    }
    pendingEntries.clear();
    pendingKeys.clear();
    holes = 0;
}

} // namespace Engine::detail
