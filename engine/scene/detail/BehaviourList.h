#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {
class Behaviour;
}

namespace Engine::detail {

// The per-frame lists a behaviour can be on.
enum class Phase : std::uint8_t { Start, FixedUpdate, Update, LateUpdate };
inline constexpr std::size_t PhaseCount = 4;

// The per-frame calls of one behaviour type. Bound to the type a behaviour was made as, they reach its
// callbacks without reading the object's virtual table, so a frame touches only the fields the callback
// uses; the frame lists keep them beside each entry.
struct FrameCalls {
    void (*fixedUpdate)(Behaviour&);
    void (*update)(Behaviour&);
    void (*lateUpdate)(Behaviour&);
};

// Where a behaviour sits in one list, so removal is O(1).
struct ListLink {
    std::int32_t index : 31 = -1;
    bool pending : 1 = false;
};

// What the frame lists know of one behaviour: its place in each list and its type's calls. Kept here,
// in a table indexed by a number the behaviour carries, rather than in the behaviour itself, so that a
// behaviour stays small enough for a script's fields to share its first cache line.
struct FrameRecord {
    std::array<ListLink, PhaseCount> links{};
    const FrameCalls* calls = nullptr;
};

// Records of every behaviour alive; a freed number is handed to the next behaviour made. Main thread.
class FrameRecords {
public:
    [[nodiscard]] std::int32_t Acquire(const FrameCalls* calls);
    // Only a number Acquire gave and not yet released.
    void Release(std::int32_t record) noexcept;
    [[nodiscard]] FrameRecord& operator[](std::int32_t record) { return records[static_cast<std::size_t>(record)]; }
    [[nodiscard]] std::size_t size() const { return records.size() - freeRecords.size(); }

private:
    std::vector<FrameRecord> records;
    std::vector<std::int32_t> freeRecords;
};

// The one table the scene's behaviours use. Never destroyed: behaviours of the persistent scene may be
// freed during static destruction.
FrameRecords& Records();

// Behaviours of one phase, sorted by execution order, then creation. Additions wait in a pending list
// that is merged before the next pass, so a behaviour added during a pass is not visited by it; removals
// leave a hole that passes skip. Nothing is reallocated while a pass runs.
class BehaviourList {
public:
    explicit BehaviourList(Phase phase) : phase(phase) {}

    void Add(Behaviour& behaviour, int order);
    void Remove(Behaviour& behaviour);
    [[nodiscard]] bool Contains(const Behaviour& behaviour) const;
    [[nodiscard]] std::size_t size() const { return liveCount; }
    // Forgets every entry without touching the behaviours (they may already be gone).
    void Clear();

    template <class F>
    void ForEach(F&& visit) {
        Merge();
        ++passes;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (Behaviour* behaviour = entries[i].behaviour) {
                visit(*behaviour);
            }
        }
        --passes;
    }

    // As ForEach, also handing over the phase's call bound to the behaviour's type, so that the pass reads
    // nothing of the behaviour beyond what that call uses.
    template <class F>
    void ForEachCall(F&& visit) {
        Merge();
        ++passes;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            if (entry.behaviour != nullptr) {
                visit(*entry.behaviour, entry.call);
            }
        }
        --passes;
    }

private:
    // What a pass reads, apart from what only merging needs, so a pass streams 16 bytes per behaviour.
    struct Entry {
        Behaviour* behaviour;
        void (*call)(Behaviour&);
    };
    struct Key {
        int order;
        int sequence;
        std::int32_t record;
    };

    void Merge();
    [[nodiscard]] ListLink& LinkOf(std::int32_t record) const;
    [[nodiscard]] void (*CallOf(const FrameRecord& record) const)(Behaviour&);

    Phase phase;
    std::vector<Entry> entries;
    std::vector<Key> keys; // beside entries, index for index
    std::vector<Entry> pendingEntries;
    std::vector<Key> pendingKeys;
    std::size_t holes = 0;
    std::size_t liveCount = 0;
    int passes = 0;
};

} // namespace Engine::detail
