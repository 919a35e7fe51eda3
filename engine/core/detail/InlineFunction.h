/*
 * Hides a callable's type behind a byte buffer and a pointer to a static table of operations. The
 * constructor picks the table for the decayed type, and calls, copies, moves and destruction then
 * go through it. The buffer holds either the callable or a pointer to a heap copy; FitsInline
 * decides this the same way everywhere for a given type, so no flag is stored. A null ops means
 * empty, whatever the bytes hold.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine::detail {

template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

// A copyable callable like std::function, with room inside itself for a callable of up to Capacity bytes:
// an object pointer with a member function pointer, or a lambda holding a Ref, needs no heap block. Larger
// callables, or ones that could throw while moved, are kept on the heap. Calling an empty one throws
// std::bad_function_call.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;

    // Excluding InlineFunction itself keeps a copy from a non-const lvalue in the copy constructor
    // instead of wrapping one function in another.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> && std::is_copy_constructible_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& callable) {
        using Stored = std::decay_t<F>;
        if constexpr (FitsInline<Stored>()) {
            ::new (static_cast<void*>(storage)) Stored(std::forward<F>(callable));
        } else {
            *reinterpret_cast<Stored**>(storage) = new Stored(std::forward<F>(callable));
        }
        ops = &OpsFor<Stored>;
    }

    InlineFunction(const InlineFunction& other) {
        if (other.ops != nullptr) {
            other.ops->copy(other.storage, storage);
            ops = other.ops;
        }
    }
    InlineFunction(InlineFunction&& other) noexcept {
        if (other.ops != nullptr) {
            other.ops->move(other.storage, storage);
            // The table's move already ended the source's ownership, so a source that kept its ops
            // would destroy the callable twice.
            ops = std::exchange(other.ops, nullptr);
        }
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            // Copying first means a copy that throws leaves this function's current callable in
            // place.
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops != nullptr) {
                other.ops->move(other.storage, storage);
                ops = std::exchange(other.ops, nullptr);
            }
        }
        return *this;
    }
    ~InlineFunction() { Reset(); }

    R operator()(Args... args) const {
        if (ops == nullptr) {
            throw std::bad_function_call();
        }
        return ops->invoke(storage, std::forward<Args>(args)...);
    }

    [[nodiscard]] explicit operator bool() const { return ops != nullptr; }

    // Whether a callable of type F is kept inside, without a heap block.
    template <class F>
    [[nodiscard]] static constexpr bool FitsInline() {
        // With the default 32 bytes and 8-byte pointers, a lambda capturing four pointers stays
        // inline; five need 40 bytes and go to the heap. The nothrow condition lets the move
        // operations be noexcept.
        return sizeof(F) <= Capacity && alignof(F) <= Alignment && std::is_nothrow_move_constructible_v<F>;
    }

private:
    static constexpr std::size_t Alignment = alignof(void*);

    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to) noexcept; // leaves `from` empty: nothing left to destroy
        void (*destroy)(void* storage) noexcept;
    };

    template <class F>
    static F& Stored(void* storage) {
        if constexpr (FitsInline<F>()) {
            return *std::launder(reinterpret_cast<F*>(storage));
        } else {
            return **reinterpret_cast<F**>(storage);
        }
    }

    template <class F>
    static constexpr Ops OpsFor{
        [](void* storage, Args&&... args) -> R {
            // A void signature also accepts callables that return something; the result is
            // dropped.
            if constexpr (std::is_void_v<R>) {
                std::invoke(Stored<F>(storage), std::forward<Args>(args)...);
            } else {
                return std::invoke(Stored<F>(storage), std::forward<Args>(args)...);
            }
        },
        [](const void* from, void* to) {
            F& source = Stored<F>(const_cast<void*>(from));
            if constexpr (FitsInline<F>()) {
                ::new (to) F(source);
            } else {
                *static_cast<F**>(to) = new F(source);
            }
        },
        [](void* from, void* to) noexcept {
            // Inline, the callable is moved and its source destroyed at once; on the heap only the
            // pointer changes hands, so the callable's own move, which might throw, never runs.
            if constexpr (FitsInline<F>()) {
                F& source = Stored<F>(from);
                ::new (to) F(std::move(source));
                source.~F();
            } else {
                *static_cast<F**>(to) = *static_cast<F**>(from);
            }
        },
        [](void* storage) noexcept {
            if constexpr (FitsInline<F>()) {
                Stored<F>(storage).~F();
            } else {
                delete *static_cast<F**>(storage);
            }
        },
    };

    void Reset() noexcept {
        if (ops != nullptr) {
            // ops is cleared before the callable's destructor runs, so the function already reads
            // as empty during it.
            std::exchange(ops, nullptr)->destroy(storage);
        }
    }

    // Mutable because the const call operator invokes the callable as a non-const lvalue, so a
    // mutable lambda keeps its changed state between calls.
    alignas(Alignment) mutable std::byte storage[Capacity];
    const Ops* ops = nullptr;
};

} // namespace Engine::detail
