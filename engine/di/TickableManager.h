#pragma once

#include <vector>

namespace Engine {

class ITickable;
class ILateTickable;
class IFixedTickable;

// The per-frame objects of one container, each list sorted by execution order (equal orders keep
// binding order). The frame loop calls Tick in the update phase, LateTick in the late-update phase and
// FixedTick on each fixed step. Do not dispose the owning container from inside one of these calls.
class TickableManager {
public:
    void Add(ITickable& tickable, int order);
    void Add(ILateTickable& tickable, int order);
    void Add(IFixedTickable& tickable, int order);
    void Clear();

    void Tick();
    void LateTick();
    void FixedTick();

    [[nodiscard]] bool IsEmpty() const { return tickables.empty() && lateTickables.empty() && fixedTickables.empty(); }

private:
    template <class T>
    struct Entry {
        T* object;
        int order;
    };
    template <class T>
    static void Insert(std::vector<Entry<T>>& list, T& object, int order);

    std::vector<Entry<ITickable>> tickables;
    std::vector<Entry<ILateTickable>> lateTickables;
    std::vector<Entry<IFixedTickable>> fixedTickables;
};

} // namespace Engine
