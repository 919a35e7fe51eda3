#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Engine::detail {

// A vector lent for the length of one call from a per-thread stock, and given back emptied with its
// capacity kept: a scene walk that is done thousands of times a frame then grows no heap block of its
// own. Walks that run callbacks may nest (a callback starts another walk), so each borrower holds a
// vector no one else uses until it is given back. Borrow on the stack and never keep one past the call.
template <class T>
class ScratchVector {
public:
    ScratchVector() : items(Take()) {}
    ~ScratchVector() { Give(std::move(items)); }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& operator*() { return items; }
    std::vector<T>* operator->() { return &items; }

private:
    // A vector grown past this goes back to the heap rather than being kept for a rare huge walk.
    static constexpr std::size_t KeptCapacity = 4096;

    struct Stock {
        std::vector<std::vector<T>> spare;
        ~Stock() { StockGone() = true; }
    };

    // Trivially destructible, so it stays readable after the stock itself is destroyed at thread exit,
    // when objects may still be freed (by other thread-local or static destructors).
    static bool& StockGone() {
        thread_local bool gone = false;
        return gone;
    }
    static Stock* CurrentStock() {
        if (StockGone()) {
            return nullptr;
        }
        thread_local Stock stock;
        return &stock;
    }

    static std::vector<T> Take() {
        Stock* stock = CurrentStock();
        if (stock == nullptr || stock->spare.empty()) {
            return {};
        }
        std::vector<T> taken = std::move(stock->spare.back());
        stock->spare.pop_back();
        return taken;
    }

    static void Give(std::vector<T> returned) noexcept {
        returned.clear();
        Stock* stock = CurrentStock();
        if (stock == nullptr || returned.capacity() == 0 || returned.capacity() > KeptCapacity) {
            return;
        }
        try {
            stock->spare.push_back(std::move(returned));
        } catch (...) {
            // Out of memory for the stock itself: the vector is simply freed.
        }
    }

    std::vector<T> items;
};

} // namespace Engine::detail
