#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace Engine::detail {

// The pool's lock. Held for a few instructions (a new block aside), and nearly always by the main thread
// alone, where a mutex's lock and unlock would cost more than the allocation they guard.
class SpinLock {
public:
    void lock() noexcept {
        while (held.exchange(true, std::memory_order_acquire)) {
            while (held.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }
    void unlock() noexcept { held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held{false};
};

// Slots of one size (in practice, of one component type) carved side by side out of large blocks, so a
// frame that visits every component of a type walks memory in order instead of chasing objects scattered
// among game objects, names and everything else. Freed slots are reused by the next allocation of their
// size, newest first; once every slot of a size is free again (a scene was unloaded), that size starts
// over at the front of its first block, so the next scene is laid out in order too. Blocks are kept until
// the pool goes. Any thread.
class SlotPool {
public:
    static constexpr std::size_t Granule = 16; // sizes round up to this, and every slot is aligned to it
    static constexpr std::size_t MaxSize = 1024;
    static constexpr std::size_t BlockBytes = 64 * 1024;

    // size in 1..MaxSize.
    [[nodiscard]] void* Allocate(std::size_t size);
    // Only memory Allocate gave for the same size.
    void Free(void* memory, std::size_t size) noexcept;

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct Block {
        alignas(Granule) std::byte bytes[BlockBytes];
    };
    struct SizeClass {
        FreeSlot* freeList = nullptr;
        std::byte* next = nullptr;
        std::byte* end = nullptr;
        std::size_t live = 0;
        std::size_t block = 0; // index in blocks of the one being carved
        std::vector<std::unique_ptr<Block>> blocks;
    };

    static std::size_t RoundUp(std::size_t size) { return (size + Granule - 1) / Granule * Granule; }

    SpinLock guard;
    std::array<SizeClass, MaxSize / Granule> classes;
};

// Where components and game objects live. Sizes beyond the pool's, and sanitizer builds (which must see
// every object on its own), go to the global heap.
void* AllocatePooled(std::size_t size);
void FreePooled(void* memory, std::size_t size) noexcept;

// Where objects' liveness blocks live: a pool of their own, so that they neither sit among the components
// a frame walks nor share the heap with everything else. Same rules as above; any thread, since the last
// Ref to a dead object may be dropped anywhere.
void* AllocateLivenessBlock(std::size_t size);
void FreeLivenessBlock(void* memory, std::size_t size) noexcept;

// For std::allocate_shared: the control block and the object it holds in one slot of the liveness pool.
template <class T>
struct LivenessAllocator {
    using value_type = T;

    LivenessAllocator() = default;
    template <class U>
    LivenessAllocator(const LivenessAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(AllocateLivenessBlock(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { FreeLivenessBlock(memory, count * sizeof(T)); }

    template <class U>
    bool operator==(const LivenessAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace Engine::detail
