#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine::detail {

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

    std::mutex mutex;
    std::array<SizeClass, MaxSize / Granule> classes;
};

// Where components live. Sizes beyond the pool's, and sanitizer builds (which must see every object on
// its own), go to the global heap.
void* AllocatePooled(std::size_t size);
void FreePooled(void* memory, std::size_t size) noexcept;

} // namespace Engine::detail
