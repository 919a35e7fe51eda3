#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

namespace detail {
// The readable (demangled) name of a type id, e.g. "Game::SaveManager".
[[nodiscard]] std::string DemangledName(const std::type_info& type);
} // namespace detail

// Readable name of T for error and log messages. The string lives for the whole run.
template <class T>
[[nodiscard]] const std::string& TypeName() {
    static const std::string name = detail::DemangledName(typeid(T));
    return name;
}

} // namespace Engine
