#pragma once

#include <iterator>
#include <utility>

namespace Engine::detail {

// A stable sort that never allocates (std::stable_sort takes a buffer from the heap): insertion sort,
// for the short lists the UI sorts every frame (canvases, raycast hits).
template <class Iterator, class Less>
void StableSortInPlace(Iterator first, Iterator last, Less less) {
    if (first == last) {
        return;
    }
    for (Iterator i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        Iterator j = i;
        while (j != first && less(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

} // namespace Engine::detail
