#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

// A weak handle to an engine object: get() returns null once the object was destroyed.
// Check it at each use (`if (auto* t = ref.get())`) and never keep the raw pointer across a call that
// may destroy objects, a co_await or a yield. T may be an interface that an Object-derived class
// implements; the liveness block is then found through the object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : pointer(object), liveness(FindLiveness(object)) {
        if (!liveness) {
            pointer = nullptr;
        }
    }
    Ref(T* object, std::shared_ptr<detail::Liveness> life) : pointer(object), liveness(std::move(life)) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : pointer(other.UncheckedPointer()), liveness(other.LivenessBlock()) {}

    [[nodiscard]] T* get() const { return liveness && liveness->alive ? pointer : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Like the platform's objects: a destroyed object equals null and every other destroyed object.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    void Reset() {
        pointer = nullptr;
        liveness.reset();
    }

    // The pointer as stored, alive or not. For conversions and identity only; never dereference it.
    [[nodiscard]] T* UncheckedPointer() const { return pointer; }
    [[nodiscard]] const std::shared_ptr<detail::Liveness>& LivenessBlock() const { return liveness; }

    // Casts to a derived or sibling type; null when the object is dead or not of that type.
    template <class U>
    [[nodiscard]] Ref<U> As() const {
        if (T* object = get()) {
            if (U* cast = dynamic_cast<U*>(object)) {
                return Ref<U>(cast, liveness);
            }
        }
        return {};
    }

private:
    static std::shared_ptr<detail::Liveness> FindLiveness(T* object) {
        if (object == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(object)->Liveness();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* base = dynamic_cast<const Object*>(object)) {
                return base->Liveness();
            }
            return nullptr;
        } else {
            return nullptr;
        }
    }

    T* pointer = nullptr;
    std::shared_ptr<detail::Liveness> liveness;
};

template <class T>
Ref(T*) -> Ref<T>;

} // namespace Engine
