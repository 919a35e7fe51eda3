/*
 * Demangles a type id's name through the C++ ABI, falling back to the raw name on failure.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Engine::detail {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The demangler mallocs its result, so std::free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status != 0 || !demangled) {
        return type.name();
    }
    return demangled.get();
}

} // namespace Engine::detail
