#pragma once

#include <cstddef>

namespace Engine::Tests {

// Counts heap allocations made on the calling thread while it is alive. Nothing is counted otherwise, so
// the rest of the test binary runs as usual. Under AddressSanitizer it listens to the sanitizer's
// allocator; elsewhere the test binary's global operator new counts.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    [[nodiscard]] std::size_t count() const;
};

} // namespace Engine::Tests
