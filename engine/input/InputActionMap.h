#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputAction.h"

namespace Engine {

class InputActionAsset;

// A named group of actions that are switched on and off together (the editing tools' actions, the
// camera's).
class InputActionMap final : public Object {
public:
    explicit InputActionMap(std::string name);
    ~InputActionMap() override;

    // Throws ArgumentException when the map has an action of that name already (names ignore case).
    InputAction& AddAction(std::string name, InputActionType type = InputActionType::Value,
                           std::optional<InputValueType> expectedControlType = std::nullopt);
    // By name, ignoring case. Null when missing, or KeyNotFoundException when `throwIfNotFound`.
    [[nodiscard]] InputAction* FindAction(std::string_view name, bool throwIfNotFound = false) const;
    [[nodiscard]] const std::vector<std::unique_ptr<InputAction>>& actions() const { return list; }
    // The asset that owns the map; null for a free-standing map.
    [[nodiscard]] InputActionAsset* asset() const { return owner; }

    void Enable();
    void Disable();
    // True while any of its actions is enabled.
    [[nodiscard]] bool enabled() const;

private:
    friend class InputActionAsset;
    std::vector<std::unique_ptr<InputAction>> list;
    InputActionAsset* owner = nullptr; // back-link to the owning asset, kept valid by it
};

} // namespace Engine
