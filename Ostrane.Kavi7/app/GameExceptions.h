#pragma once

#include <string>

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::App {

// A save or the profile lacks the entry of one of its registered saveables.
class MissingSaveKeyException : public Engine::Exception {
public:
    explicit MissingSaveKeyException(std::string key)
        : Engine::Exception("The saved data has no entry for '" + key + "'"), saveKey(std::move(key)) {}
    [[nodiscard]] const std::string& key() const { return saveKey; }

private:
    std::string saveKey;
};

// A content lookup found nothing for the item; the message carries the item's text form.
class ObjectException : public Engine::Exception {
public:
    explicit ObjectException(std::string item)
        : Engine::Exception("No content exists for '" + item + "'"), itemText(std::move(item)) {}
    [[nodiscard]] const std::string& item() const { return itemText; }

private:
    std::string itemText;
};

} // namespace Ostrane::Kavi7::App
