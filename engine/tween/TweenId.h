#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>

namespace Engine {

// Identity of an object a tween refers to (its target, or an object used as its id). Pointers are
// normalised to the most-derived object, so a base and a derived pointer to one object are equal.
template <class T>
[[nodiscard]] const void* ObjectIdentity(const T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
        return object != nullptr ? dynamic_cast<const void*>(object) : nullptr;
    } else {
        return object;
    }
}

// A tween's id: none, a number, a text or an object.
class TweenId {
public:
    TweenId() = default;
    TweenId(int number) : value(number) {}
    TweenId(std::string text) : value(std::move(text)) {}
    TweenId(const char* text) : value(text != nullptr ? Value(std::string(text)) : Value()) {}
    TweenId(std::nullptr_t) {}
    // A null object leaves the id unset.
    template <class T>
    requires std::is_class_v<T> TweenId(const T* object)
        : value(object != nullptr ? Value(ObjectIdentity(object)) : Value()) {}

    [[nodiscard]] bool IsSet() const { return !std::holds_alternative<std::monostate>(value); }
    [[nodiscard]] const void* Object() const {
        const auto* object = std::get_if<const void*>(&value);
        return object != nullptr ? *object : nullptr;
    }
    bool operator==(const TweenId&) const = default;

private:
    using Value = std::variant<std::monostate, int, std::string, const void*>;
    Value value;
};

} // namespace Engine
