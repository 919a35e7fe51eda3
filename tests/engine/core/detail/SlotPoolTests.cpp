#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/detail/SlotPool.h"

namespace Engine::detail {
namespace {

TEST(SlotPool, SlotsOfASizeSitSideBySideAlignedAndApart) {
    struct Case {
        std::size_t size;
        std::size_t stride;
    };
    for (const Case c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{120, 128}, Case{1024, 1024}}) {
        SCOPED_TRACE(c.size);
        SlotPool pool;
        // More than one block's worth, so a new block starts on the way.
        const std::size_t count = SlotPool::BlockBytes / c.stride + 3;
        std::vector<std::byte*> slots;
        for (std::size_t i = 0; i < count; ++i) {
            slots.push_back(static_cast<std::byte*>(pool.Allocate(c.size)));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slots.back()) % SlotPool::Granule, 0u);
        }
        EXPECT_EQ(slots[1] - slots[0], static_cast<std::ptrdiff_t>(c.stride));
        EXPECT_EQ(slots[2] - slots[1], static_cast<std::ptrdiff_t>(c.stride));
        const std::set<std::byte*> distinct(slots.begin(), slots.end());
        EXPECT_EQ(distinct.size(), count);
        for (std::byte* a : slots) { // writing a whole slot never reaches another one
            std::fill(a, a + c.size, std::byte{0x5a});
        }
        for (std::byte* slot : slots) {
            pool.Free(slot, c.size);
        }
    }
}

// An object bigger than a cache line starts on one, so its fields cross no more lines than their offsets
// make them; smaller ones keep the finer alignment and pack closer.
TEST(SlotPool, SlotsBeyondACacheLineStartOnALine) {
    constexpr std::uintptr_t Line = 64;
    for (const std::size_t size : {65u, 120u, 296u, 1000u}) {
        SCOPED_TRACE(size);
        SlotPool pool;
        std::vector<void*> slots;
        for (std::size_t i = 0; i < SlotPool::BlockBytes / size + 3; ++i) { // into a second block
            slots.push_back(pool.Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slots.back()) % Line, 0u);
        }
        for (void* slot : slots) {
            pool.Free(slot, size);
        }
    }
    SlotPool pool;
    auto* first = static_cast<std::byte*>(pool.Allocate(40));
    EXPECT_EQ(static_cast<std::byte*>(pool.Allocate(40)) - first, 48);
}

TEST(SlotPool, AFreedSlotIsReusedByItsOwnSizeOnly) {
    SlotPool pool;
    void* a = pool.Allocate(40);
    void* b = pool.Allocate(40);
    pool.Free(a, 40);
    void* other = pool.Allocate(100);
    EXPECT_NE(other, a);
    EXPECT_EQ(pool.Allocate(48), a); // 40 and 48 share a size class
    pool.Free(b, 40);
    EXPECT_EQ(pool.Allocate(33), b);
}

// A size whose slots are all free again starts over in order: the next batch is laid out as the first was.
TEST(SlotPool, OnceEverySlotOfASizeIsFreeItIsCarvedInOrderAgain) {
    SlotPool pool;
    const std::size_t count = SlotPool::BlockBytes / 128 + 5; // into a second block
    std::vector<void*> first;
    for (std::size_t i = 0; i < count; ++i) {
        first.push_back(pool.Allocate(120));
    }
    void* other = pool.Allocate(200); // another size stays alive throughout
    for (void* slot : first) {        // freed in creation order: reuse alone would hand them out backwards
        pool.Free(slot, 120);
    }
    std::vector<void*> second;
    for (std::size_t i = 0; i < count; ++i) {
        second.push_back(pool.Allocate(120));
    }
    EXPECT_EQ(second, first);
    EXPECT_NE(pool.Allocate(200), other);
}

// Liveness blocks are freed wherever the last Ref to a dead object goes, so threads share the pool: no slot
// may ever be handed to two holders at once, whatever the threads' interleaving.
TEST(SlotPool, ThreadsSharingThePoolNeverGetTheSameSlot) {
    SlotPool pool;
    constexpr int Threads = 4;
    std::vector<int> failures(Threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&pool, &failures, t] {
            const std::size_t sizes[] = {24, 48, 80, 128};
            std::vector<std::pair<std::uint32_t*, std::size_t>> held;
            std::uint32_t seed = 77u + static_cast<std::uint32_t>(t);
            for (std::uint32_t i = 0; i < 20000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                if (held.size() < 64 && (seed >> 28) < 9) {
                    const std::size_t size = sizes[(seed >> 8) % 4];
                    auto* slot = static_cast<std::uint32_t*>(pool.Allocate(size));
                    std::fill(slot, slot + size / sizeof(std::uint32_t), (static_cast<std::uint32_t>(t) << 24) | i);
                    held.emplace_back(slot, size);
                } else if (!held.empty()) {
                    const std::size_t pick = (seed >> 8) % held.size();
                    const auto [slot, size] = held[pick];
                    const std::uint32_t mark = slot[0];
                    if ((mark >> 24) != static_cast<std::uint32_t>(t) ||
                        !std::all_of(slot, slot + size / sizeof(std::uint32_t),
                                     [mark](std::uint32_t word) { return word == mark; })) {
                        ++failures[static_cast<std::size_t>(t)];
                    }
                    pool.Free(slot, size);
                    held[pick] = held.back();
                    held.pop_back();
                }
            }
            for (const auto& [slot, size] : held) {
                pool.Free(slot, size);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failures, std::vector<int>(Threads, 0));
}

} // namespace
} // namespace Engine::detail
