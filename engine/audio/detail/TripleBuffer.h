#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Engine::detail {

// Hands the latest value of a large struct from one writer thread to one reader thread without locks:
// the writer fills its own copy and publishes it, the reader takes the newest published copy. Neither
// side ever waits for the other, and no copy is shared while it is written.
template <class T>
class TripleBuffer {
public:
    // Writer only: the copy to fill. It holds what was published two publishes ago (or the initial value),
    // so write every field the reader relies on.
    [[nodiscard]] T& WriteBuffer() noexcept { return buffers[writeIndex]; }

    // Writer only: makes the write buffer the newest value.
    void Publish() noexcept {
        const std::uint8_t previous =
            middle.exchange(static_cast<std::uint8_t>(writeIndex | FreshBit), std::memory_order_acq_rel);
        writeIndex = previous & IndexMask;
    }

    // Reader only: the newest published value (or the one read last time when nothing new came). Valid
    // until the next call.
    [[nodiscard]] const T& Read() noexcept {
        if ((middle.load(std::memory_order_relaxed) & FreshBit) != 0) {
            const std::uint8_t previous = middle.exchange(readIndex, std::memory_order_acq_rel);
            readIndex = previous & IndexMask;
        }
        return buffers[readIndex];
    }

private:
    static constexpr std::uint8_t FreshBit = 4;
    static constexpr std::uint8_t IndexMask = 3;

    std::array<T, 3> buffers{};
    std::uint8_t writeIndex = 0;
    std::uint8_t readIndex = 1;
    alignas(64) std::atomic<std::uint8_t> middle{2};
};

} // namespace Engine::detail
