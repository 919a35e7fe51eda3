#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/di/Inject.h"
#include "engine/scene/Component.h"

namespace Engine::detail {

// How one entry of a Dependencies list is resolved and passed to the constructor. The container type
// is a template parameter only so that this header needs no complete DiContainer.
template <class D>
struct Dependency {
    using Arg = D&;
    template <class Container>
    static Arg Get(Container& container) {
        return container.template Resolve<D>();
    }
};

template <class T>
struct Dependency<Optional<T>> {
    using Arg = T*;
    template <class Container>
    static Arg Get(Container& container) {
        return container.template TryResolve<T>();
    }
};

template <class T>
struct Dependency<All<T>> {
    using Arg = std::vector<T*>;
    template <class Container>
    static Arg Get(Container& container) {
        return container.template ResolveAll<T>();
    }
};

template <class T, FixedString Name>
struct Dependency<Id<T, Name>> {
    using Arg = T&;
    template <class Container>
    static Arg Get(Container& container) {
        return container.template ResolveId<T>(Name.view());
    }
};

template <class T>
concept HasDependencies = requires {
    typename T::Dependencies;
};

template <class T, class List, class... Extra>
struct ConstructibleFrom : std::false_type {};

template <class T, class... D, class... Extra>
struct ConstructibleFrom<T, Deps<D...>, Extra...> : std::is_constructible<T, typename Dependency<D>::Arg..., Extra...> {
};

// True when the container can build T from its Dependencies followed by Extra. Components are never
// built this way: they are added to game objects.
template <class T, class... Extra>
consteval bool Buildable() {
    if constexpr (std::is_abstract_v<T> || std::is_base_of_v<Component, T>) {
        return false;
    } else if constexpr (HasDependencies<T>) {
        return ConstructibleFrom<T, typename T::Dependencies, Extra...>::value;
    } else {
        return std::is_constructible_v<T, Extra...>;
    }
}

// Resolves the dependencies left to right (braced initialisation fixes the order), then constructs.
template <class T, class Container, class... D, class... Extra>
std::unique_ptr<T> BuildWith(Container& container, Deps<D...>*, Extra&&... extra) {
    std::tuple<typename Dependency<D>::Arg...> resolved{Dependency<D>::Get(container)...};
    return std::apply(
        [&](auto&&... args) {
            return std::make_unique<T>(std::forward<decltype(args)>(args)..., std::forward<Extra>(extra)...);
        },
        std::move(resolved));
}

template <class T, class Container, class... Extra>
std::unique_ptr<T> Build(Container& container, Extra&&... extra) {
    static_assert(Buildable<T, Extra&&...>(),
                  "the container cannot build T: declare `using Dependencies = Engine::Deps<...>;` matching a "
                  "constructor (dependencies first, then the extra arguments), or bind it FromMethod");
    if constexpr (HasDependencies<T>) {
        return BuildWith<T>(container, static_cast<typename T::Dependencies*>(nullptr), std::forward<Extra>(extra)...);
    } else {
        return std::make_unique<T>(std::forward<Extra>(extra)...);
    }
}

} // namespace Engine::detail
