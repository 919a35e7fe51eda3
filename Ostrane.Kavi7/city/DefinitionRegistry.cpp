/*
 * Both lookups share one linear, case-sensitive scan, so of two entries with the same name the
 * earlier one is found.
 */
#include "Ostrane.Kavi7/city/DefinitionRegistry.h"

#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::City {

namespace {

const NamedTexture* FindIn(const std::vector<NamedTexture>& list, std::string_view name) {
    for (const NamedTexture& entry : list) {
        if (entry.name == name) {
            return &entry;
        }
    }
    // Logged on every miss, so a caller that probes for optional names adds a line each time.
    Engine::Debug::LogWarning("The look registry has no texture named '" + std::string(name) + "'");
    return nullptr;
}

} // namespace

const NamedTexture* DefinitionRegistry::FindInFirstList(std::string_view name) const {
    return FindIn(firstList, name);
}

const NamedTexture* DefinitionRegistry::FindInSecondList(std::string_view name) const {
    return FindIn(secondList, name);
}

} // namespace Ostrane::Kavi7::City
