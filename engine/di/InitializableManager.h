#pragma once

#include <vector>

namespace Engine {

class IInitializable;

// The initialisable objects of one container: Initialize calls them once each, sorted by execution
// order, objects of equal order in the order they were added (binding order).
class InitializableManager {
public:
    void Add(IInitializable& initializable, int order);
    // Calls every object added so far, then forgets them.
    void Initialize();

private:
    struct Entry {
        IInitializable* object;
        int order;
    };
    std::vector<Entry> entries;
};

} // namespace Engine
