#include "engine/core/detail/SlotPool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>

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

// Slots beyond a cache line take whole lines and start on one, so that every object of such a size
// starts on a line of its own and its fields cross no more lines than their offsets make them; smaller
// slots keep the finer granule and pack closer.
constexpr std::size_t CacheLine = 64;

std::size_t SlotSize(std::size_t size) {
    return size > CacheLine ? (size + CacheLine - 1) / CacheLine * CacheLine : size;
}

// The first slot of a block, on a cache line, and the end of its last whole slot.
std::pair<std::byte*, std::byte*> Carve(std::byte* block, std::size_t blockBytes, std::size_t slotSize) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::size_t skip = (CacheLine - address % CacheLine) % CacheLine;
    const std::size_t usable = blockBytes - skip;
    return {block + skip, block + skip + (usable - usable % slotSize)};
}

bool InPool(std::size_t size) {
    return Pooled && size > 0 && size <= SlotPool::MaxSize;
}

// Never destroyed: objects of the persistent scene, and Refs to them, may be freed during static
// destruction.
SlotPool& Shared() {
    static auto* pool = new SlotPool;
    return *pool;
}

SlotPool& LivenessBlocks() {
    static auto* pool = new SlotPool;
    return *pool;
}

} // namespace

void* SlotPool::Allocate(std::size_t size) {
    const std::size_t slotSize = RoundUp(SlotSize(size));
    std::lock_guard lock(guard);
    SizeClass& sizeClass = classes[slotSize / Granule - 1];
    ++sizeClass.live;
    if (FreeSlot* slot = sizeClass.freeList) {
        sizeClass.freeList = slot->next;
        // Freed slots lie wherever their objects were: start reading the next one now, so the next
        // allocation of this size does not wait for it.
        __builtin_prefetch(sizeClass.freeList);
        return slot;
    }
    if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < slotSize) {
        if (sizeClass.next != nullptr) {
            ++sizeClass.block; // the current block is used up
        }
        if (sizeClass.block == sizeClass.blocks.size()) {
            // Left uninitialised: every slot is constructed over before use, and zeroing a block first
            // would write all of its pages once more before the components do.
            sizeClass.blocks.push_back(std::make_unique_for_overwrite<Block>());
        }
        std::tie(sizeClass.next, sizeClass.end) = Carve(sizeClass.blocks[sizeClass.block]->bytes, BlockBytes, slotSize);
    }
    void* memory = sizeClass.next;
    sizeClass.next += slotSize;
    return memory;
}

void SlotPool::Free(void* memory, std::size_t size) noexcept {
    std::lock_guard lock(guard);
    const std::size_t slotSize = RoundUp(SlotSize(size));
    SizeClass& sizeClass = classes[slotSize / Granule - 1];
    if (--sizeClass.live == 0) {
        // Nothing of this size lives: carve from the front again instead of reusing slots in the order
        // they happened to be freed.
        sizeClass.freeList = nullptr;
        sizeClass.block = 0;
        std::tie(sizeClass.next, sizeClass.end) = Carve(sizeClass.blocks.front()->bytes, BlockBytes, slotSize);
        return;
    }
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

void* AllocateLivenessBlock(std::size_t size) {
    return InPool(size) ? LivenessBlocks().Allocate(size) : ::operator new(size);
}

void FreeLivenessBlock(void* memory, std::size_t size) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (InPool(size)) {
        LivenessBlocks().Free(memory, size);
    } else {
        ::operator delete(memory, size);
    }
}

} // namespace Engine::detail
