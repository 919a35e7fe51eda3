#pragma once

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

// Where a behaviour sits in one list; kept by the behaviour so removal is O(1).
struct ListLink {
    std::int32_t index : 31 = -1;
    bool pending : 1 = false;
};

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
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (Behaviour* behaviour = slots[i].behaviour) {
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
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Slot& slot = slots[i];
            if (slot.behaviour != nullptr) {
                visit(*slot.behaviour, slot.call);
            }
        }
        --passes;
    }

private:
    struct Slot {
        Behaviour* behaviour;
        void (*call)(Behaviour&);
        int order;
        int sequence;
    };

    void Merge();
    ListLink& LinkOf(const Behaviour& behaviour) const;
    [[nodiscard]] void (*CallOf(const Behaviour& behaviour) const)(Behaviour&);

    Phase phase;
    std::vector<Slot> slots;
    std::vector<Slot> pending;
    std::size_t holes = 0;
    std::size_t liveCount = 0;
    int passes = 0;
};

} // namespace Engine::detail
