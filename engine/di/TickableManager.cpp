#include "engine/di/TickableManager.h"

#include <algorithm>

#include "engine/di/IFixedTickable.h"
#include "engine/di/ILateTickable.h"
#include "engine/di/ITickable.h"

namespace Engine {

template <class T>
void TickableManager::Insert(std::vector<Entry<T>>& list, T& object, int order) {
    // After every entry of the same or a lower order: a stable sort by order.
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int value, const Entry<T>& entry) { return value < entry.order; });
    list.insert(at, Entry<T>{&object, order});
}

void TickableManager::Add(ITickable& tickable, int order) {
    Insert(tickables, tickable, order);
}

void TickableManager::Add(ILateTickable& tickable, int order) {
    Insert(lateTickables, tickable, order);
}

void TickableManager::Add(IFixedTickable& tickable, int order) {
    Insert(fixedTickables, tickable, order);
}

void TickableManager::Clear() {
    tickables.clear();
    lateTickables.clear();
    fixedTickables.clear();
}

// Indexed loops: a tick may clear the lists (the container being disposed at the end of the frame).
void TickableManager::Tick() {
    for (size_t i = 0; i < tickables.size(); ++i) {
        tickables[i].object->Tick();
    }
}

void TickableManager::LateTick() {
    for (size_t i = 0; i < lateTickables.size(); ++i) {
        lateTickables[i].object->LateTick();
    }
}

void TickableManager::FixedTick() {
    for (size_t i = 0; i < fixedTickables.size(); ++i) {
        fixedTickables[i].object->FixedTick();
    }
}

} // namespace Engine
