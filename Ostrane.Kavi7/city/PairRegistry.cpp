/*
 * Stores sky-link definitions under one text key per unordered pair of names and looks them up
 * again. Register keeps its own copy of each definition; TryGet, Find and Share all go through
 * Entry and differ in what they hand out: a copy, a borrowed pointer or shared ownership.
 */
#include "Ostrane.Kavi7/city/PairRegistry.h"

#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::City {

namespace {

// "Tower" and "Arch" give "Arch|Tower" in either order. The views must not point into key, which
// is overwritten first.
void AssignKey(std::string& key, std::string_view a, std::string_view b) {
    const bool aFirst = a < b;
    key.assign(aFirst ? a : b);
    key += PairRegistry::KeySeparator;
    key += aFirst ? b : a;
}

} // namespace

std::string PairRegistry::MakeKey(std::string_view a, std::string_view b) {
    std::string key;
    AssignKey(key, a, b);
    return key;
}

void PairRegistry::Register(const SkyLinkDefinition& definition) {
    const std::string key = MakeKey(definition.endA.tableName, definition.endB.tableName);
    // Tested before Set, after which the key would be found every time. Holders of a replaced
    // definition keep the old one.
    if (links.ContainsKey(key)) {
        Engine::Debug::LogWarning("A second sky link is defined for the pair " + key + "; the later one is kept");
    }
    links.Set(key, std::make_shared<const SkyLinkDefinition>(definition));
}

// When the pair is unknown, definition is left untouched.
bool PairRegistry::TryGet(std::string_view a, std::string_view b, SkyLinkDefinition& definition) const {
    const SkyLinkDefinition* found = Find(a, b);
    if (found != nullptr) {
        definition = *found;
    }
    return found != nullptr;
}

const SkyLinkDefinition* PairRegistry::Find(std::string_view a, std::string_view b) const {
    const std::shared_ptr<const SkyLinkDefinition>* found = Entry(a, b);
    return found != nullptr ? found->get() : nullptr;
}

std::shared_ptr<const SkyLinkDefinition> PairRegistry::Share(std::string_view a, std::string_view b) const {
    const std::shared_ptr<const SkyLinkDefinition>* found = Entry(a, b);
    return found != nullptr ? *found : nullptr;
}

const std::shared_ptr<const SkyLinkDefinition>* PairRegistry::Entry(std::string_view a, std::string_view b) const {
    // Asked for every pair of neighbouring buildings; the key's buffer is kept for the next pair.
    thread_local std::string key;
    AssignKey(key, a, b);
    return links.Find(key);
}

} // namespace Ostrane::Kavi7::City
