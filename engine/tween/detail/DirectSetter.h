#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine::detail {

// The setter a typed tween writes through every frame: a plain function pointer over a word of context.
// A small, trivially copyable callable (a lambda capturing one reference or pointer, a function pointer)
// is that word itself, so a frame makes one direct call into the caller's code with nothing in between;
// anything else is kept in a std::function on the heap and called through it, exactly as before. Calling
// a setter made from an empty std::function or a null function pointer throws std::bad_function_call.
template <class T>
class DirectSetter {
public:
    DirectSetter() = default;

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, DirectSetter>) explicit DirectSetter(F&& setter) {
        using D = std::decay_t<F>;
        static_assert(std::is_invocable_v<D&, T>, "a setter takes the tweened value");
        if constexpr (FitsInline<D>()) {
            if constexpr (std::is_pointer_v<D>) {
                if (setter == nullptr) {
                    MakeHeap(std::function<void(T)>());
                    return;
                }
            }
            ::new (static_cast<void*>(&context.bytes)) D(std::forward<F>(setter));
            call = &CallInline<D>;
        } else {
            MakeHeap(std::function<void(T)>(std::forward<F>(setter)));
        }
    }

    DirectSetter(const DirectSetter&) = delete;
    DirectSetter& operator=(const DirectSetter&) = delete;
    DirectSetter(DirectSetter&& other) noexcept : call(std::exchange(other.call, &CallEmpty)), context(other.context) {}
    DirectSetter& operator=(DirectSetter&& other) noexcept {
        if (this != &other) {
            Reset();
            call = std::exchange(other.call, &CallEmpty);
            context = other.context;
        }
        return *this;
    }
    ~DirectSetter() { Reset(); }

    // An empty setter calls a stub that throws, so a frame makes its call with no test before it.
    void operator()(T value) { call(context, value); }

private:
    union Context {
        std::function<void(T)>* heap;
        alignas(void*) std::byte bytes[sizeof(void*)];
    };

    template <class D>
    static constexpr bool FitsInline() {
        return sizeof(D) <= sizeof(Context) && alignof(D) <= alignof(Context) && std::is_trivially_copyable_v<D> &&
               std::is_trivially_destructible_v<D>;
    }

    template <class D>
    static void CallInline(Context& context, T value) {
        std::invoke(*std::launder(reinterpret_cast<D*>(&context.bytes)), value);
    }
    static void CallHeap(Context& context, T value) { (*context.heap)(value); }
    [[noreturn]] static void CallEmpty(Context&, T) { throw std::bad_function_call(); }

    void MakeHeap(std::function<void(T)> setter) {
        context.heap = new std::function<void(T)>(std::move(setter));
        call = &CallHeap;
    }
    void Reset() noexcept {
        if (call == &CallHeap) {
            delete context.heap;
        }
        call = &CallEmpty;
    }

    void (*call)(Context&, T) = &CallEmpty;
    Context context{};
};

} // namespace Engine::detail
