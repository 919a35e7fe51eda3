/*
 * Answers parameters by id through an index of positions into the entries. Values are read from
 * the entries themselves, so edited values show at once, but adding, removing or reordering
 * entries needs a Rebuild.
 */
#include "Sonquil/ParameterSet.h"

namespace Sonquil {

void ParameterSet::Rebuild() {
    lookup.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // try_emplace keeps an existing key, which is what makes the first entry of an id win.
        lookup.try_emplace(static_cast<int>(entries[i].id), i);
    }
}

std::string ParameterSet::ParameterSourceName() const {
    return name().empty() ? std::string("(unnamed parameter set)") : name();
}

bool ParameterSet::TryGetParameter(ParameterId id, float& value) {
    const auto it = lookup.find(static_cast<int>(id));
    // The position can lie past the end when entries were removed after the last Rebuild.
    if (it == lookup.end() || it->second >= entries.size()) {
        value = 0.0f;
        return false;
    }
    value = entries[it->second].value;
    return true;
}

bool ParameterSet::SetParameter(ParameterId id, float value) {
    const auto it = lookup.find(static_cast<int>(id));
    if (it == lookup.end() || it->second >= entries.size()) {
        return false;
    }
    entries[it->second].value = value;
    return true;
}

} // namespace Sonquil
