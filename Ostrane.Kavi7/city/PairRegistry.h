#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "engine/core/OrderedMap.h"

namespace Ostrane::Kavi7::City {

// The sky-link definitions keyed by the unordered pair of their ends' variant table names.
class PairRegistry {
public:
    static constexpr const char* KeySeparator = "|"; // never part of a variant table name

    // The same key for (a, b) and (b, a). Names are compared byte by byte, so the key does not depend
    // on the player's locale.
    [[nodiscard]] static std::string MakeKey(std::string_view a, std::string_view b);

    // A definition under a key met before replaces the earlier one, with a warning.
    void Register(const SkyLinkDefinition& definition);
    [[nodiscard]] bool TryGet(std::string_view a, std::string_view b, SkyLinkDefinition& definition) const;
    // The definition of the pair, or null; valid until the next Register.
    [[nodiscard]] const SkyLinkDefinition* Find(std::string_view a, std::string_view b) const;
    // The same, for a holder that may outlive the registry: each link of a city keeps its pair's
    // definition, and thousands of links share a few.
    [[nodiscard]] std::shared_ptr<const SkyLinkDefinition> Share(std::string_view a, std::string_view b) const;
    [[nodiscard]] int Count() const { return links.Count(); }

private:
    [[nodiscard]] const std::shared_ptr<const SkyLinkDefinition>* Entry(std::string_view a, std::string_view b) const;

    // Shared with the links and with copies of the registry; a definition never changes once registered.
    Engine::OrderedMap<std::string, std::shared_ptr<const SkyLinkDefinition>> links;
};

} // namespace Ostrane::Kavi7::City
