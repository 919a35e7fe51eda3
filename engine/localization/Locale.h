#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/localization/StringArgument.h"

namespace Engine {

struct LocaleIdentifier {
    std::string Code; // "en", "de", "zh-Hans"
};

// A language the game offers: its code and its name as shown to players (in that language). Shared and
// immutable once made (shared_ptr).
class Locale : public Object {
public:
    Locale(std::string code, std::string localeName);

    [[nodiscard]] const LocaleIdentifier& Identifier() const { return identifier; }
    [[nodiscard]] const std::string& code() const { return identifier.Code; }
    [[nodiscard]] const std::string& LocaleName() const { return displayName; }

    // As a placeholder argument: "{0}" is the name, "{Name}" and "{Code}" its fields.
    [[nodiscard]] StringArgument ToArgument() const;

private:
    LocaleIdentifier identifier;
    std::string displayName;
};

} // namespace Engine
