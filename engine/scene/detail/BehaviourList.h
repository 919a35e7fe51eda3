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

// Runs one phase's callback for entries[begin, end) of a list, all behaviours of one type. Each entry is
// read again before its call and the end is cut to the list's size, since a callback may remove
// behaviours (their entries read null) or clear the list.
using RunCalls = void (*)(const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end);

// The per-frame calls of one behaviour type. Bound to the type a behaviour was made as, they reach its
// callbacks without reading the object's virtual table and, for a stretch of one type on a list, without
// an indirect call per behaviour: a frame touches only the fields the callbacks use.
struct FrameCalls {
    RunCalls fixedUpdate;
    RunCalls update;
    RunCalls lateUpdate;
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
            if (Behaviour* behaviour = entries[i]) {
                visit(*behaviour);
            }
        }
        --passes;
    }

    // Calls the phase's callback of every behaviour in order, a stretch of one type at a time.
    void RunPhaseCalls();

private:
    struct Key {
        int order;
        int sequence;
        std::int32_t record;
        RunCalls run; // kept here so that merging reads no record but to relink it
    };
    // Consecutive entries of one type, run by one call of their type's RunCalls.
    struct Stretch {
        std::uint32_t begin;
        std::uint32_t end;
        RunCalls run;
    };

    void Merge();
    [[nodiscard]] ListLink& LinkOf(std::int32_t record) const;
    [[nodiscard]] RunCalls CallsOf(const FrameRecord& record) const;

    Phase phase;
    std::vector<Behaviour*> entries; // all a pass reads of a behaviour's place: 8 bytes each
    std::vector<Key> keys;           // beside entries, index for index
    std::vector<Stretch> stretches;  // over entries, in order
    std::vector<Behaviour*> pendingEntries;
    std::vector<Key> pendingKeys;
    std::size_t holes = 0;
    std::size_t liveCount = 0;
    int passes = 0;
};

} // namespace Engine::detail
