/*
 * Serves body allocations from blocks of 256 slots through a shared free list. Freed slots go back
 * on the list and are reused first; blocks are not returned to the heap.
 */
#include "engine/physics/detail/ColliderBody.h"

#include <array>
#include <memory>
#include <vector>

namespace Engine::detail {

namespace {

constexpr std::size_t BlockSize = 256;

struct alignas(ColliderBody) Slot {
    std::byte bytes[sizeof(ColliderBody)];
};

struct BodyPool {
    // Each block is its own allocation, so growing this vector leaves the slot addresses valid.
    std::vector<std::unique_ptr<std::array<Slot, BlockSize>>> blocks;
    std::vector<Slot*> free;

    Slot* Take() {
        if (free.empty()) {
            blocks.push_back(std::make_unique<std::array<Slot, BlockSize>>());
            auto& block = *blocks.back();
            // Pushed from last to first, so that successive takes hand out block[0], block[1] and
            // onwards.
            for (std::size_t i = BlockSize; i > 0; --i) {
                free.push_back(&block[i - 1]);
            }
        }
        Slot* slot = free.back();
        free.pop_back();
        return slot;
    }
};

BodyPool& Pool() {
    static BodyPool* pool = new BodyPool(); // never destroyed: bodies may be freed during static destruction
    return *pool;
}

} // namespace

void* ColliderBody::operator new(std::size_t size) {
    if (size != sizeof(ColliderBody)) {
        return ::operator new (size, std::align_val_t{alignof(ColliderBody)});
    }
    return Pool().Take();
}

void ColliderBody::operator delete(void* body) noexcept {
    if (body != nullptr) {
        Pool().free.push_back(static_cast<Slot*>(body));
    }
}

} // namespace Engine::detail
