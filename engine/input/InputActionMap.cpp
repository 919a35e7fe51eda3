/*
 * Owns a group of actions with unique names, finds them ignoring case and switches them one after
 * another in insertion order. The map keeps no enabled flag: that answer is worked out from the
 * actions, which can also be switched individually.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {
// Strings of different length are unequal, so "Jump" matches "JUMP" but not "Jumping".
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

InputActionMap::InputActionMap(std::string name) : Object(std::move(name)) {}

InputActionMap::~InputActionMap() {
    MarkDestroyed();
}

InputAction& InputActionMap::AddAction(std::string actionName, InputActionType type,
                                       std::optional<InputValueType> expectedControlType) {
    if (actionName.empty()) {
        throw ArgumentException("Map " + name() + ": an action needs a name");
    }
    if (FindAction(actionName) != nullptr) {
        throw ArgumentException("Map " + name() + " already has an action named " + actionName);
    }
    auto action = std::make_unique<InputAction>(std::move(actionName), type, expectedControlType);
    // The back-link lets the action build its "Map/Action" name. The action lives on the heap, so
    // the returned reference survives growth of the list.
    action->map = this;
    list.push_back(std::move(action));
    return *list.back();
}

InputAction* InputActionMap::FindAction(std::string_view actionName, bool throwIfNotFound) const {
    for (const auto& action : list) {
        if (EqualsIgnoringCase(action->name(), actionName)) {
            return action.get();
        }
    }
    if (throwIfNotFound) {
        throw KeyNotFoundException("Map " + name() + " has no action named " + std::string(actionName));
    }
    return nullptr;
}

void InputActionMap::Enable() {
    // A callback may destroy the owner; stop then.
    const auto life = Liveness();
    // Liveness is tested before list is touched, and the size is read afresh each round, so an
    // action added by a callback is reached too.
    for (size_t i = 0; life->alive && i < list.size(); ++i) {
        list[i]->Enable();
    }
}

void InputActionMap::Disable() {
    // A callback may destroy the owner; stop then.
    const auto life = Liveness();
    for (size_t i = 0; life->alive && i < list.size(); ++i) {
        list[i]->Disable();
    }
}

// True even if only some actions are on, so it doesn't show that Enable has reached them all; an
// empty map gives false.
bool InputActionMap::enabled() const {
    return std::any_of(list.begin(), list.end(), [](const auto& action) { return action->enabled(); });
}

} // namespace Engine
