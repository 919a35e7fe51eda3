/*
 * Serves small requests from free lists and blocks kept per slot size, and the rest from the
 * global heap. AllocatePooled and FreePooled pick the source by the same size test, so memory must
 * be freed with the size it was requested with. One mutex guards every size class.
 */
#include "engine/scene/detail/ComponentPool.h"

#include <new>

namespace Engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
#else
constexpr bool Pooled = true;
#endif

// Size 0 stays out: it would round to 0 and index before the first class.
bool InPool(std::size_t size) {
    return Pooled && size > 0 && size <= SlotPool::MaxSize;
}

// Never destroyed: components of the persistent scene may be freed during static destruction.
SlotPool& Shared() {
    static auto* pool = new SlotPool;
    return *pool;
}

} // namespace

void* SlotPool::Allocate(std::size_t size) {
    const std::size_t slotSize = RoundUp(size);
    std::lock_guard lock(mutex);
    // A request for 40 bytes rounds up to 48 and uses class 2.
    SizeClass& sizeClass = classes[slotSize / Granule - 1];
    ++sizeClass.live;
    if (FreeSlot* slot = sizeClass.freeList) {
        sizeClass.freeList = slot->next;
        return slot;
    }
    if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < slotSize) {
        // Null only before the class's first block, so carving begins at block 0.
        if (sizeClass.next != nullptr) {
            ++sizeClass.block; // the current block is used up
        }
        // After a restart from the front, later blocks already exist and are carved again.
        if (sizeClass.block == sizeClass.blocks.size()) {
            sizeClass.blocks.push_back(std::make_unique<Block>());
        }
        sizeClass.next = sizeClass.blocks[sizeClass.block]->bytes;
        // Leaves out a tail too short for a slot: with 48-byte slots, 65536 bytes end at 65520.
        sizeClass.end = sizeClass.next + (BlockBytes - BlockBytes % slotSize);
    }
    void* memory = sizeClass.next;
    sizeClass.next += slotSize;
    return memory;
}

void SlotPool::Free(void* memory, std::size_t size) noexcept {
    std::lock_guard lock(mutex);
    SizeClass& sizeClass = classes[RoundUp(size) / Granule - 1];
    if (--sizeClass.live == 0) {
        // Nothing of this size lives: carve from the front again instead of reusing slots in the order
        // they happened to be freed.
        sizeClass.freeList = nullptr;
        sizeClass.block = 0;
        sizeClass.next = sizeClass.blocks.front()->bytes;
        sizeClass.end = sizeClass.next + (BlockBytes - BlockBytes % RoundUp(size));
        return;
    }
    // The link is written into the freed slot itself, so the free list needs no memory.
    sizeClass.freeList = new (memory) FreeSlot{sizeClass.freeList};
}

void* AllocatePooled(std::size_t size) {
    return InPool(size) ? Shared().Allocate(size) : ::operator new(size);
}

void FreePooled(void* memory, std::size_t size) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (InPool(size)) {
        Shared().Free(memory, size);
    } else {
        ::operator delete(memory, size);
    }
}

} // namespace Engine::detail
