/*
 * Compile-time helpers that take a pack of types apart: they pick the last type, keep the others
 * as a TypeList, and expand such a list into another template.
 */
#pragma once

#include <type_traits>

namespace Engine::detail {

template <class... Ts>
struct TypeList {};

// The last type of a pack.
template <class... Ts>
using LastOf = typename decltype((std::type_identity<Ts>{}, ...))::type;

// TypeList of every type but the last.
template <class Done, class... Rest>
struct DropLastImpl;

// Ends the recursion: the one type left is dropped and Done is the result.
template <class... Done, class Last>
struct DropLastImpl<TypeList<Done...>, Last> {
    using type = TypeList<Done...>;
};

// Moves Head to Done while another type follows. DropLast<A, B, C> gives TypeList<A, B>.
template <class... Done, class Head, class Next, class... Rest>
struct DropLastImpl<TypeList<Done...>, Head, Next, Rest...> {
    using type = typename DropLastImpl<TypeList<Done..., Head>, Next, Rest...>::type;
};

template <class... Ts>
using DropLast = typename DropLastImpl<TypeList<>, Ts...>::type;

} // namespace Engine::detail

namespace Engine::detail {

// Target<Ts...> for TypeList<Ts...>.
template <template <class...> class Target, class List>
struct ApplyImpl;

template <template <class...> class Target, class... Ts>
struct ApplyImpl<Target, TypeList<Ts...>> {
    using type = Target<Ts...>;
};

template <template <class...> class Target, class List>
using Apply = typename ApplyImpl<Target, List>::type;

} // namespace Engine::detail
