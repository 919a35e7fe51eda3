#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace Ostrane::Kavi7::City {

// A list of rows kept in blocks that a save's snapshot can share instead of copying. A block a snapshot
// holds is never changed again: the first change to it after the snapshot was taken copies the block and
// changes the copy (the snapshot may be reading it on a worker meanwhile). Rows that already hold what
// they are given are left alone, so a list that did not change copies nothing.
//
// Row needs `bool SameAs(const Source&...) const` and `void Take(const Source&...)`. Main thread only;
// the shared blocks may be read and let go of on any thread.
template <class Row>
class SharedRows {
public:
    static constexpr std::size_t BlockSize = 256;
    using Block = std::vector<Row>;
    using Blocks = std::vector<std::shared_ptr<const Block>>;

    [[nodiscard]] std::size_t size() const { return count; }

    // Row `index` (at most size(): size() appends) takes what `source` holds.
    template <class... Source>
    void Put(std::size_t index, const Source&... source) {
        const std::size_t block = index / BlockSize;
        if (index < count) {
            const std::size_t row = index % BlockSize;
            if (!(*blocks[block])[row].SameAs(source...)) {
                Writable(block)[row].Take(source...);
            }
            return;
        }
        if (block == blocks.size()) {
            auto fresh = std::make_shared<Block>();
            fresh->reserve(BlockSize);
            blocks.push_back(std::move(fresh));
        }
        Writable(block).emplace_back().Take(source...);
        ++count;
    }

    // Drops the rows from `size` on.
    void Truncate(std::size_t size) {
        if (size >= count) {
            return;
        }
        const std::size_t kept = (size + BlockSize - 1) / BlockSize;
        blocks.resize(kept);
        if (size % BlockSize != 0) {
            Block& last = Writable(kept - 1);
            last.erase(last.begin() + static_cast<std::ptrdiff_t>(size % BlockSize), last.end());
        }
        count = size;
    }

    // The rows as they are now, in order, shared with the list until it changes them.
    [[nodiscard]] Blocks Share() const { return Blocks(blocks.begin(), blocks.end()); }

private:
    Block& Writable(std::size_t block) {
        std::shared_ptr<Block>& held = blocks[block];
        if (held.use_count() > 1) {
            held = std::make_shared<Block>(*held);
        } else {
            // The last snapshot let go of it, maybe on a worker: its reads happen before these writes.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *held;
    }

    std::vector<std::shared_ptr<Block>> blocks;
    std::size_t count = 0;
};

} // namespace Ostrane::Kavi7::City
