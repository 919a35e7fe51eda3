#pragma once

#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace Ostran::Core {

namespace detail {

template <class T>
struct NullTest {
    static constexpr bool IsNull(const T&) { return false; }
};
template <class T>
struct NullTest<T*> {
    static constexpr bool IsNull(const T* value) { return value == nullptr; }
};
template <class T>
struct NullTest<std::optional<T>> {
    static constexpr bool IsNull(const std::optional<T>& value) { return !value.has_value(); }
};
template <class T>
struct NullTest<std::shared_ptr<T>> {
    static bool IsNull(const std::shared_ptr<T>& value) { return value == nullptr; }
};
template <class T>
struct NullTest<std::unique_ptr<T>> {
    static bool IsNull(const std::unique_ptr<T>& value) { return value == nullptr; }
};
template <class T>
struct NullTest<Engine::Ref<T>> {
    static bool IsNull(const Engine::Ref<T>& value) { return !value; }
};

} // namespace detail

// "Null" is a null pointer, an empty optional or a Ref whose object was destroyed; values of other types
// are never null.
class CollectionExtensions {
public:
    template <class T>
    [[nodiscard]] static bool IsNull(const T& value) {
        return detail::NullTest<std::remove_cvref_t<T>>::IsNull(value);
    }

    // A lazy view of the present elements, in order. The source must outlive the view.
    template <std::ranges::viewable_range Range>
    [[nodiscard]] static auto WhereNotNull(Range&& source) {
        return std::forward<Range>(source) | std::views::filter([](const auto& element) { return !IsNull(element); });
    }

    // Moves the present elements to the front of `items` (the slots behind them keep their old contents)
    // and returns those elements as a vector of their own.
    template <class T>
    [[nodiscard]] static std::vector<T> RemoveNulls(std::vector<T>& items) {
        std::size_t write = 0;
        for (std::size_t read = 0; read < items.size(); ++read) {
            if (!IsNull(items[read])) {
                items[write++] = items[read];
            }
        }
        return std::vector<T>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(write));
    }
};

} // namespace Ostran::Core
