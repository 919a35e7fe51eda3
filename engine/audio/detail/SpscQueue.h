#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace Engine::detail {

// A fixed ring between exactly one producer thread and one consumer thread. Neither side locks or
// allocates, so the audio thread may use it. Capacity must be a power of two; one slot stays free.
template <class T, std::size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "SpscQueue capacity must be a power of two");

public:
    // Producer only. False when the ring is full; the item was not queued.
    bool TryPush(const T& item) noexcept {
        const std::size_t tail = writeIndex.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) & (Capacity - 1);
        if (next == readIndex.load(std::memory_order_acquire)) {
            return false;
        }
        items[tail] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer only. False when empty.
    bool TryPop(T& item) noexcept {
        const std::size_t head = readIndex.load(std::memory_order_relaxed);
        if (head == writeIndex.load(std::memory_order_acquire)) {
            return false;
        }
        item = items[head];
        readIndex.store((head + 1) & (Capacity - 1), std::memory_order_release);
        return true;
    }

    // Either side; only a hint while the other side works.
    [[nodiscard]] bool empty() const noexcept {
        return readIndex.load(std::memory_order_acquire) == writeIndex.load(std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> items{};
    alignas(64) std::atomic<std::size_t> writeIndex{0};
    alignas(64) std::atomic<std::size_t> readIndex{0};
};

} // namespace Engine::detail
