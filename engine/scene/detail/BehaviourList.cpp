/*
 * Keeps the behaviours that take part in one frame phase sorted by order and then by sequence, and
 * calls them in batches that share a run function. Additions wait in a pending list and removals
 * leave null holes, so positions stay put while a pass is running; the next merge outside a pass
 * folds both in and rebuilds the batches. A shared table of frame records holds, per behaviour and
 * phase, where the behaviour sits, which lets adding, removing and lookup work without a search.
 */
#include "engine/scene/detail/BehaviourList.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Behaviour.h"

namespace Engine::detail {

// Reuses the most recently freed slot first: after releasing 3 and then 5, the next call returns
// 5. The index stays valid when the table grows, whereas a reference to a record may not.
std::int32_t FrameRecords::Acquire(const FrameCalls* calls) {
    std::int32_t record;
    if (!freeRecords.empty()) {
        record = freeRecords.back();
        freeRecords.pop_back();
    } else {
        record = static_cast<std::int32_t>(records.size());
        records.emplace_back();
        // Room for every record to be freed, so that Release never allocates; grown with the records (not
        // to their exact count, which would make a new list for every behaviour made).
        if (freeRecords.capacity() < records.capacity()) {
            freeRecords.reserve(records.capacity());
        }
    }
    (*this)[record] = FrameRecord{{}, calls};
    return record;
}

void FrameRecords::Release(std::int32_t record) noexcept {
    (*this)[record] = FrameRecord{};
    freeRecords.push_back(record);
}

FrameRecords& Records() {
    // Allocated once and never deleted, so the table can still be reached while other static
    // objects are being destroyed.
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

// The behaviour must already hold a record. Adding it twice keeps the first entry and its order;
// the new order is ignored.
void BehaviourList::Add(Behaviour& behaviour, int order) {
    const std::int32_t record = behaviour.frameRecord;
    ListLink& link = LinkOf(record);
    if (link.index >= 0) {
        return;
    }
    link.index = static_cast<std::int32_t>(pendingEntries.size());
    link.pending = true;
    pendingEntries.push_back(&behaviour);
    pendingKeys.push_back({order, behaviour.GetInstanceID(), record, CallsOf(Records()[record])});
    ++liveCount;
}

void BehaviourList::Remove(Behaviour& behaviour) {
    ListLink& link = LinkOf(behaviour.frameRecord);
    if (link.index < 0) {
        return;
    }
    auto& from = link.pending ? pendingEntries : entries;
    assert(from[static_cast<std::size_t>(link.index)] == &behaviour);
    // The slot is nulled, not erased, because erasing would shift later entries and make their
    // stored indices wrong.
    from[static_cast<std::size_t>(link.index)] = nullptr;
    if (!link.pending) {
        // Only holes in the merged list are counted; a nulled pending entry already forces a
        // merge, since the pending list is then not empty.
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
        // Copied, since a callback that clears the list would leave a reference dangling.
        const Stretch stretch = stretches[i];
        stretch.run(entries, stretch.begin, stretch.end);
    }
    --passes;
}

void BehaviourList::Merge() {
    // During a pass the layout must not move, so a behaviour added by a callback waits for a later
    // pass.
    if (passes > 0 || (pendingEntries.empty() && holes == 0)) {
        return;
    }
    // Close the holes in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] != nullptr) {
            entries[kept] = entries[i];
            keys[kept] = keys[i];
            ++kept;
        }
    }
    entries.resize(kept);
    keys.resize(kept);
    const auto before = [](const Key& a, const Key& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < pendingEntries.size(); ++i) {
        if (pendingEntries[i] != nullptr) {
            added.push_back(i);
        }
    }
    if (!added.empty()) {
        // Sorts indices, so that entries and keys can be taken in the same order afterwards. With
        // listed keys (0, 5) and (10, 2), a pending (0, 7) lands between them.
        std::sort(added.begin(), added.end(),
                  [&](std::size_t a, std::size_t b) { return before(pendingKeys[a], pendingKeys[b]); });
        std::vector<Behaviour*> mergedEntries;
        std::vector<Key> mergedKeys;
        mergedEntries.reserve(entries.size() + added.size());
        mergedKeys.reserve(entries.size() + added.size());
        std::size_t from = 0;
        for (const std::size_t next : added) {
            // Ties go to the entry already listed, as a stable merge does.
            while (from < entries.size() && !before(pendingKeys[next], keys[from])) {
                mergedEntries.push_back(entries[from]);
                mergedKeys.push_back(keys[from]);
                ++from;
            }
            mergedEntries.push_back(pendingEntries[next]);
            mergedKeys.push_back(pendingKeys[next]);
        }
        mergedEntries.insert(mergedEntries.end(), entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end());
        mergedKeys.insert(mergedKeys.end(), keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end());
        entries = std::move(mergedEntries);
        keys = std::move(mergedKeys);
    }
    pendingEntries.clear();
    pendingKeys.clear();
    holes = 0;
    stretches.clear();
    FrameRecords& records = Records();
    const auto list = static_cast<std::size_t>(phase);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Compaction and merging move entries, so each link is rewritten; Remove relies on it to
        // find the right slot.
        records[keys[i].record].links[list] = ListLink{static_cast<std::int32_t>(i), false};
        const RunCalls run = keys[i].run;
        if (run == nullptr) {
            continue; // the Start list, which runs no stretches
        }
        const auto at = static_cast<std::uint32_t>(i);
        // Runs A, A, B, A give the stretches [0, 2), [2, 3) and [3, 4): equal functions are not
        // gathered across B, which would break the order.
        if (!stretches.empty() && stretches.back().run == run) {
            stretches.back().end = at + 1;
        } else {
            stretches.push_back({at, at + 1, run});
        }
    }
}

} // namespace Engine::detail
