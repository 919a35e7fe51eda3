#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "Ostran.Core/records/IWeighted.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeName.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"

namespace Ostran::Core {

namespace detail {
// Element count of a standard container or of an engine collection (which counts with Count()).
template <class Collection>
[[nodiscard]] int CountOf(const Collection& collection) {
    if constexpr (requires { collection.Count(); }) {
        return static_cast<int>(collection.Count());
    } else {
        return static_cast<int>(std::size(collection));
    }
}
} // namespace detail

// Random picks over collections, all drawn from the engine's global generator, which they never seed.
// How many draws each operation takes is part of its contract: later users of the generator get
// different values when it changes.
class RandomUtility {
public:
    // One float draw in [range.x, range.y], both ends included.
    [[nodiscard]] static float Range(Engine::Vector2 range) { return Engine::Random::Range(range.x, range.y); }

    // The game's weighted pick: asks every entry for Weight(1) once, in order (one draw each), and returns
    // the entry with the largest answer, the earlier one on ties; null for no entries (no draw).
    // A null entry throws Engine::NullReferenceException; the entries before it have drawn.
    [[nodiscard]] static IWeighted* GetHeaviest(std::span<IWeighted* const> entries);

    template <class T>
    [[nodiscard]] static T* GetHeaviestInArray(std::span<T* const> entries) {
        std::vector<IWeighted*> weighted(entries.begin(), entries.end());
        return static_cast<T*>(GetHeaviest(weighted));
    }

    // As GetHeaviest, then the pick as a T; throws Engine::InvalidCastException when it is not one.
    template <class T>
    [[nodiscard]] static T* GetHeaviestInList(std::span<IWeighted* const> entries) {
        IWeighted* pick = GetHeaviest(entries);
        if (pick == nullptr) {
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(pick);
        if (typed == nullptr) {
            throw Engine::InvalidCastException("The weighted pick is not a " + Engine::TypeName<T>() + ".");
        }
        return typed;
    }

    // One integer draw. An empty array throws Engine::IndexOutOfRangeException.
    template <class T>
    [[nodiscard]] static T& RandomFromArray(std::span<T> items) {
        const int index = Engine::Random::Range(0, static_cast<int>(items.size()));
        if (items.empty()) {
            throw Engine::IndexOutOfRangeException("Index 0 is outside an empty array.");
        }
        return items[static_cast<std::size_t>(index)];
    }

    // One integer draw. An empty list throws Engine::ArgumentOutOfRangeException.
    template <class T>
    [[nodiscard]] static T& RandomFromList(std::vector<T>& items) {
        const int index = Engine::Random::Range(0, static_cast<int>(items.size()));
        if (items.empty()) {
            throw Engine::ArgumentOutOfRangeException("Index 0 is outside an empty list.");
        }
        return items[static_cast<std::size_t>(index)];
    }

    // The element at a random position of the set's enumeration; one integer draw. An empty set throws
    // Engine::InvalidOperationException before drawing.
    template <class Set>
    [[nodiscard]] static const auto& RandomFromSet(const Set& set) {
        if (detail::CountOf(set) == 0) {
            throw Engine::InvalidOperationException("Cannot pick a random element of an empty set.");
        }
        return AtPosition(set);
    }

    // As RandomFromSet for any sized collection; an empty one throws Engine::ArgumentException.
    template <class Collection>
    [[nodiscard]] static const auto& RandomFromCollection(const Collection& collection) {
        if (detail::CountOf(collection) == 0) {
            throw Engine::ArgumentException("Cannot pick a random element of an empty collection.");
        }
        return AtPosition(collection);
    }

    // Forward Fisher-Yates: for each i, j = Range(i, count) and swap; n elements cost n draws (the last
    // swaps with itself).
    template <class T>
    static void Shuffle(std::span<T> items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            T remembered = std::move(items[i]);
            const auto j =
                static_cast<std::size_t>(Engine::Random::Range(static_cast<int>(i), static_cast<int>(items.size())));
            items[i] = std::move(items[j]);
            items[j] = std::move(remembered);
        }
    }

    template <class T>
    static void Shuffle(std::vector<T>& items) {
        Shuffle(std::span<T>(items));
    }

private:
    template <class Collection>
    static const auto& AtPosition(const Collection& collection) {
        const int index = Engine::Random::Range(0, detail::CountOf(collection));
        auto it = std::begin(collection);
        std::advance(it, index);
        return *it;
    }
};

} // namespace Ostran::Core
