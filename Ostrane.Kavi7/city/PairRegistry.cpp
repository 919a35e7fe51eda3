#include "Ostrane.Kavi7/city/PairRegistry.h"

#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::City {

std::string PairRegistry::MakeKey(std::string_view a, std::string_view b) {
    const bool aFirst = a < b;
    std::string key(aFirst ? a : b);
    key += KeySeparator;
    key += aFirst ? b : a;
    return key;
}

void PairRegistry::Register(const SkyLinkDefinition& definition) {
    const std::string key = MakeKey(definition.endA.tableName, definition.endB.tableName);
    if (links.ContainsKey(key)) {
        Engine::Debug::LogWarning("A second sky link is defined for the pair " + key + "; the later one is kept");
    }
    links.Set(key, definition);
}

bool PairRegistry::TryGet(std::string_view a, std::string_view b, SkyLinkDefinition& definition) const {
    return links.TryGetValue(MakeKey(a, b), definition);
}

} // namespace Ostrane::Kavi7::City
