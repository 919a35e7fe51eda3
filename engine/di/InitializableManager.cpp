/*
 * Queues objects with their order and initializes them as one sorted batch.
 */
#include "engine/di/InitializableManager.h"

#include <algorithm>
#include <utility>

#include "engine/di/IInitializable.h"

namespace Engine {

void InitializableManager::Add(IInitializable& initializable, int order) {
    entries.push_back(Entry{&initializable, order});
}

void InitializableManager::Initialize() {
    // Emptying entries first lets an Add made during the loop wait for the next Initialize instead
    // of invalidating the iteration.
    std::vector<Entry> pending = std::exchange(entries, {});
    std::stable_sort(pending.begin(), pending.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& entry : pending) {
        entry.object->Initialize();
    }
}

} // namespace Engine
