#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine::detail {

// Elements in fixed chunks: references stay valid while the store grows (callbacks create tweens while
// others run), and neighbours share cache lines.
template <class T, std::size_t ChunkSize = 256>
class ChunkedStore {
public:
    [[nodiscard]] std::size_t size() const { return count; }
    T& operator[](std::size_t index) { return chunks[index / ChunkSize][index % ChunkSize]; }
    const T& operator[](std::size_t index) const { return chunks[index / ChunkSize][index % ChunkSize]; }
    T& emplace_back() {
        if (count == chunks.size() * ChunkSize) {
            chunks.push_back(std::make_unique<T[]>(ChunkSize));
        }
        return (*this)[count++];
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks;
    std::size_t count = 0;
};

} // namespace Engine::detail
