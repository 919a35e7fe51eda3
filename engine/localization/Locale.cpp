/*
 * Stores a locale's code and name, and packs both into an argument for placeholder text.
 */
#include "engine/localization/Locale.h"

namespace Engine {

// Object is initialised before the members, so it gets localeName before the move empties it.
Locale::Locale(std::string code, std::string localeName)
    : Object(localeName), identifier{std::move(code)}, displayName(std::move(localeName)) {}

StringArgument Locale::ToArgument() const {
    StringArgument argument(displayName);
    argument.fields = {{"Name", displayName}, {"Code", identifier.Code}};
    return argument;
}

} // namespace Engine
