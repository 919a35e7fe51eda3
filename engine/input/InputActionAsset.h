#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputActionMap.h"

namespace Engine {

// A set of devices a player uses together; bindings name it in their groups.
struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<std::string> devices; // "<Keyboard>", "<Mouse>"
};

// The game's input bindings: action maps with their actions and bindings, and the control schemes.
// Destroying the asset disables and frees its actions (no callbacks run).
class InputActionAsset final : public Object {
public:
    explicit InputActionAsset(std::string name = {});
    ~InputActionAsset() override;

    // Reads an asset from the data file format (see engine/input/InputActionJson.h). `source` names the
    // file in error messages. Throws FormatException naming the source and the map or action for any
    // fault: bad JSON, an unknown key, control path, composite, part or interaction, a duplicate map or
    // action, a value type that does not fit.
    [[nodiscard]] static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string_view source);
    // Reads <resources folder>/<path>.json. Throws IOException when the file is missing or unreadable,
    // FormatException as FromJson.
    [[nodiscard]] static std::unique_ptr<InputActionAsset> Load(std::string_view path);

    // Throws ArgumentException when a map of that name exists (names ignore case).
    InputActionMap& AddActionMap(std::string name);
    void AddControlScheme(InputControlScheme scheme);

    [[nodiscard]] const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps; }
    [[nodiscard]] const std::vector<InputControlScheme>& controlSchemes() const { return schemes; }
    // -1 when there is none of that name (ignoring case).
    [[nodiscard]] int FindControlSchemeIndex(std::string_view name) const;

    [[nodiscard]] InputActionMap* FindActionMap(std::string_view name, bool throwIfNotFound = false) const;
    // "Map/Action", or an action name alone (the first map that has it). Null when missing, or
    // KeyNotFoundException when `throwIfNotFound`.
    [[nodiscard]] InputAction* FindAction(std::string_view name, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    [[nodiscard]] bool enabled() const;

private:
    std::vector<std::unique_ptr<InputActionMap>> maps;
    std::vector<InputControlScheme> schemes;
};

} // namespace Engine
