/*
 * Builds an input action asset from JSON text and turns away input whose shape or names it does
 * not know. The text is parsed into a tree first, with size, depth and repeated keys checked on
 * the way; the readers then walk that tree from the root down to single bindings. Control schemes
 * are read before the maps, because the groups of a binding are checked against the groups the
 * schemes declare. A Where is handed down and grows by a step per level, so a fault the readers
 * find ends in a FormatException that names its place.
 */
#include "engine/input/InputActionJson.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/input/InputActionAsset.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// The deepest shape the readers accept has ten nested containers, from the root through maps,
// actions, bindings and interactions to the parameters of one interaction, so 16 leaves some room.
// Raise it if the format gains deeper levels.
constexpr int MaxDepth = 16;
constexpr size_t MaxTextBytes = 4u << 20;

// Where in the file a fault is: "<source>: map 'A', action 'B', binding 2: ".
class Where {
public:
    explicit Where(std::string_view source) : source(source) {}
    [[nodiscard]] Where Map(const std::string& name) const { return With("map '" + name + "'"); }
    [[nodiscard]] Where Action(const std::string& name) const { return With("action '" + name + "'"); }
    // Counts from 1 for the person reading the message: index 0 gives "binding 1".
    [[nodiscard]] Where Item(std::string_view what, size_t index) const {
        return With(std::string(what) + " " + std::to_string(index + 1));
    }
    // Being noreturn, it can end functions such as ControlType and ActionType that have no value
    // left to return.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string text = source;
        for (size_t i = 0; i < parts.size(); ++i) {
            text += (i == 0 ? ": " : ", ") + parts[i];
        }
        throw FormatException(text + ": " + what);
    }

private:
    // Extends a copy and leaves this object as it was, so a loop can derive one place per item
    // from the same parent without the parts piling up.
    [[nodiscard]] Where With(std::string part) const {
        Where inner = *this;
        inner.parts.push_back(std::move(part));
        return inner;
    }
    std::string source;
    std::vector<std::string> parts;
};

// Makes a misspelt key an error instead of a setting that is silently ignored. It also proves that
// the value is an object, which the readers below rely on when they look up keys, so call it
// first.
void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, const Where& where) {
    if (!object.is_object()) {
        where.Fail("expected an object");
    }
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string list;
            for (std::string_view a : allowed) {
                list += (list.empty() ? "" : ", ") + std::string(a);
            }
            where.Fail("unknown key '" + key + "' (known: " + list + ")");
        }
    }
}

// An optional key that is absent and one that holds "" both come back as an empty string, so
// callers cannot tell them apart. With required set, both are errors. A JSON null counts as a
// wrong type, not as absent.
std::string String(const Json& object, const char* key, const Where& where, bool required = false) {
    const auto found = object.find(key);
    if (found == object.end()) {
        if (required) {
            where.Fail(std::string("needs '") + key + "'");
        }
        return {};
    }
    if (!found->is_string()) {
        where.Fail(std::string("'") + key + "' must be a string");
    }
    std::string value = found->get<std::string>();
    if (required && value.empty()) {
        where.Fail(std::string("'") + key + "' must not be empty");
    }
    return value;
}

// Returns a pointer into the caller's tree, valid only while that tree lives. Null means that an
// optional key is absent; with required set the result is never null, which is why FromJson
// dereferences it directly.
const Json* Array(const Json& object, const char* key, const Where& where, bool required = false) {
    const auto found = object.find(key);
    if (found == object.end()) {
        if (required) {
            where.Fail(std::string("needs '") + key + "'");
        }
        return nullptr;
    }
    if (!found->is_array()) {
        where.Fail(std::string("'") + key + "' must be an array");
    }
    return &*found;
}

// An absent key and an empty array both give an empty list.
std::vector<std::string> Strings(const Json& object, const char* key, const Where& where) {
    std::vector<std::string> list;
    if (const Json* array = Array(object, key, where)) {
        for (const Json& item : *array) {
            if (!item.is_string() || item.get<std::string>().empty()) {
                where.Fail(std::string("'") + key + "' must hold non-empty strings");
            }
            list.push_back(item.get<std::string>());
        }
    }
    return list;
}

// Flattens a parameter object into name and text pairs. Json keeps object members sorted by key,
// so the list follows key order and not the order in the file.
std::vector<InputParameter> Parameters(const Json& object, const Where& where) {
    std::vector<InputParameter> list;
    const auto found = object.find("parameters");
    if (found == object.end()) {
        return list;
    }
    if (!found->is_object()) {
        where.Fail("'parameters' must be an object");
    }
    for (const auto& [key, value] : found->items()) {
        if (value.is_string()) {
            list.push_back({key, value.get<std::string>()});
        } else if (value.is_number() || value.is_boolean()) {
            // Numbers and bools are kept as their JSON text: true becomes "true" and 0.50 becomes
            // "0.5".
            list.push_back({key, value.dump()});
        } else {
            where.Fail("parameter '" + key + "' must be a number, a bool or a string");
        }
    }
    return list;
}

// Reads all fields first and checks how they combine afterwards, so a wrong type is reported
// before a wrong combination. Whether the named paths, composites and interactions can be used is
// left to AddBinding.
InputBinding ReadBinding(const Json& json, const std::vector<std::string>& groups, const Where& where) {
    CheckKeys(json, {"path", "composite", "parameters", "parts", "interactions", "groups"}, where);
    InputBinding binding;
    binding.path = String(json, "path", where);
    binding.composite = String(json, "composite", where);
    binding.compositeParameters = Parameters(json, where);
    if (const Json* parts = Array(json, "parts", where)) {
        for (size_t i = 0; i < parts->size(); ++i) {
            const Where at = where.Item("part", i);
            CheckKeys((*parts)[i], {"name", "path"}, at);
            binding.parts.push_back({String((*parts)[i], "name", at, true), String((*parts)[i], "path", at, true)});
        }
    }
    if (const Json* interactions = Array(json, "interactions", where)) {
        for (size_t i = 0; i < interactions->size(); ++i) {
            const Where at = where.Item("interaction", i);
            CheckKeys((*interactions)[i], {"name", "parameters"}, at);
            binding.interactions.push_back(
                {String((*interactions)[i], "name", at, true), Parameters((*interactions)[i], at)});
        }
    }
    binding.groups = Strings(json, "groups", where);
    // The comparison is exact, including case. When the file declares no control schemes the list
    // is empty, so a binding that names a group fails here.
    for (const std::string& group : binding.groups) {
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
            where.Fail("binding group '" + group + "' is no control scheme's");
        }
    }
    // Equal means that both are empty or both are given; exactly one of them passes. An explicit
    // "path": "" counts as not given.
    if (binding.path.empty() == binding.composite.empty()) {
        where.Fail("a binding has either a 'path' or a 'composite'");
    }
    // Here exactly one of path and composite is set. Empty 'parts' or 'parameters' on a plain path
    // binding still pass, since only their contents are tested.
    if (!binding.isComposite() && (!binding.parts.empty() || !binding.compositeParameters.empty())) {
        where.Fail("only a composite binding has 'parts' and 'parameters'");
    }
    return binding;
}

// An empty result means that the file states no expected type, which differs from naming one.
std::optional<InputValueType> ControlType(const std::string& name, const Where& where) {
    if (name.empty()) {
        return std::nullopt;
    }
    // Matching against ToString keeps the accepted spellings equal to the names used elsewhere. A
    // new value type has to join this list to be readable.
    for (const InputValueType type : {InputValueType::Button, InputValueType::Axis, InputValueType::Vector2}) {
        if (name == ToString(type)) {
            return type;
        }
    }
    where.Fail("'expectedControlType' is Button, Axis or Vector2, not '" + name + "'");
}

// A missing or empty 'type' means Value.
InputActionType ActionType(const std::string& name, const Where& where) {
    if (name.empty() || name == "Value") {
        return InputActionType::Value;
    }
    if (name == "Button") {
        return InputActionType::Button;
    }
    if (name == "PassThrough") {
        return InputActionType::PassThrough;
    }
    where.Fail("'type' is Value, Button or PassThrough, not '" + name + "'");
}

void ReadAction(InputActionMap& map, const Json& json, const std::vector<std::string>& groups, const Where& mapWhere,
                size_t index) {
    // Until the name is read the action can only be placed by number, as in "action 3"; after that
    // its name takes over in the messages.
    const Where item = mapWhere.Item("action", index);
    CheckKeys(json, {"name", "type", "expectedControlType", "bindings"}, item);
    const std::string name = String(json, "name", item, true);
    const Where where = mapWhere.Action(name);
    // Checked before AddAction, so the error carries the place in the file.
    if (map.FindAction(name) != nullptr) {
        where.Fail("the map has this action twice");
    }
    InputAction& action = map.AddAction(name, ActionType(String(json, "type", where), where),
                                        ControlType(String(json, "expectedControlType", where), where));
    if (const Json* bindings = Array(json, "bindings", where)) {
        for (size_t i = 0; i < bindings->size(); ++i) {
            const Where at = where.Item("binding", i);
            const InputBinding binding = ReadBinding((*bindings)[i], groups, at);
            try {
                // AddBinding throws ArgumentException for a binding it rejects, and that exception
                // knows nothing of the file. It is rethrown as a FormatException with the place in
                // front.
                action.AddBinding(binding);
            } catch (const ArgumentException& error) {
                at.Fail(error.what());
            }
        }
    }
}

// Adds the schemes to the asset and returns their binding groups for the check in ReadBinding.
// Schemes may share a group, which then appears twice in the list without affecting the lookup.
std::vector<std::string> ReadSchemes(InputActionAsset& asset, const Json& root, const Where& where) {
    std::vector<std::string> groups;
    const Json* schemes = Array(root, "controlSchemes", where);
    if (schemes == nullptr) {
        return groups;
    }
    for (size_t i = 0; i < schemes->size(); ++i) {
        const Where at = where.Item("control scheme", i);
        CheckKeys((*schemes)[i], {"name", "bindingGroup", "devices"}, at);
        InputControlScheme scheme;
        scheme.name = String((*schemes)[i], "name", at, true);
        scheme.bindingGroup = String((*schemes)[i], "bindingGroup", at);
        // A scheme without a group uses its own name: "Gamepad" alone gives the group "Gamepad".
        if (scheme.bindingGroup.empty()) {
            scheme.bindingGroup = scheme.name;
        }
        scheme.devices = Strings((*schemes)[i], "devices", at);
        for (const std::string& device : scheme.devices) {
            if (device != "<Keyboard>" && device != "<Mouse>") {
                at.Fail("unknown device '" + device + "' (known: <Keyboard>, <Mouse>)");
            }
        }
        if (asset.FindControlSchemeIndex(scheme.name) >= 0) {
            at.Fail("control scheme '" + scheme.name + "' is there twice");
        }
        // The group has to be copied before the next line moves the scheme away.
        groups.push_back(scheme.bindingGroup);
        asset.AddControlScheme(std::move(scheme));
    }
    return groups;
}

// The size is tested before any parsing, so an oversized text costs no tree.
Json Parse(std::string_view text, const Where& where) {
    if (text.size() > MaxTextBytes) {
        where.Fail("larger than " + std::to_string(MaxTextBytes) + " bytes");
    }
    // One set of keys per open object: a key given twice would otherwise silently win.
    std::vector<std::set<std::string>> keys;
    // Runs during parsing, so a violation stops the work early. Fail throws a FormatException,
    // which the catch below does not match, so its message passes through unchanged.
    const auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth > MaxDepth) {
            where.Fail("nested deeper than " + std::to_string(MaxDepth) + " levels");
        }
        // The stack mirrors the open objects, so the same key in two different objects is fine:
        // each "name" is compared only with the keys of its own object.
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !keys.empty()) {
            keys.pop_back();
        } else if (event == Json::parse_event_t::key && !keys.empty() &&
                   !keys.back().insert(parsed.get<std::string>()).second) {
            where.Fail("key '" + parsed.get<std::string>() + "' appears twice in one object");
        }
        // True keeps the value just parsed; false would drop it from the tree.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), check);
    } catch (const Json::exception& error) {
        where.Fail(std::string("not valid JSON: ") + error.what());
    }
}

// Cuts at the first dot after the last slash: "input/Player.actions.json" gives "Player". A source
// without a slash or dot is returned whole.
std::string StemOf(std::string_view source) {
    const size_t slash = source.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? source : source.substr(slash + 1);
    return std::string(name.substr(0, name.find('.')));
}

} // namespace

// The asset is owned locally until the end, so a throw anywhere frees the half-built one and the
// caller gets either a complete asset or an exception.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string_view source) {
    const Where where(source);
    const Json root = Parse(text, where);
    CheckKeys(root, {"name", "controlSchemes", "maps"}, where);
    std::string name = String(root, "name", where);
    // An asset without a name takes that of its source.
    auto asset = std::make_unique<InputActionAsset>(name.empty() ? StemOf(source) : std::move(name));
    const std::vector<std::string> groups = ReadSchemes(*asset, root, where);
    // 'maps' and, in each map, 'actions' must be present but may be empty arrays.
    const Json& maps = *Array(root, "maps", where, true);
    for (size_t m = 0; m < maps.size(); ++m) {
        const Where item = where.Item("map", m);
        CheckKeys(maps[m], {"name", "actions"}, item);
        const std::string mapName = String(maps[m], "name", item, true);
        const Where mapWhere = where.Map(mapName);
        if (asset->FindActionMap(mapName) != nullptr) {
            mapWhere.Fail("the asset has this map twice");
        }
        InputActionMap& map = asset->AddActionMap(mapName);
        const Json& actions = *Array(maps[m], "actions", mapWhere, true);
        for (size_t a = 0; a < actions.size(); ++a) {
            ReadAction(map, actions[a], groups, mapWhere, a);
        }
    }
    return asset;
}

} // namespace Engine
