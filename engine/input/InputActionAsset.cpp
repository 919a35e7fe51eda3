/*
 * Owns the action maps and control schemes, finds them by name and switches all maps together. The
 * Add methods run the same case-blind search as the lookups before storing anything, which keeps
 * names unique. Searches are linear and go in insertion order. Enabling and disabling are passed
 * to each map in turn, and the loops allow for callbacks that change or destroy the asset on the
 * way.
 */
#include "engine/input/InputActionAsset.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Exceptions.h"
#include "engine/io/File.h"
#include "engine/loop/Application.h"

namespace Engine {

namespace {
// The four-iterator std::equal gives false for different lengths, so a prefix doesn't match. The
// casts matter because tolower is undefined for negative char values other than EOF.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Action files are small; anything near this is not one.
constexpr std::uint64_t MaxFileBytes = 4u << 20;
} // namespace

InputActionAsset::InputActionAsset(std::string name) : Object(std::move(name)) {}

InputActionAsset::~InputActionAsset() {
    MarkDestroyed();
}

// The path is given without its extension: "Input/Game" reads Input/Game.json under the resources
// folder. The full file name is also passed on as the source for error messages, and MaxFileBytes,
// 4 MiB, bounds the read.
std::unique_ptr<InputActionAsset> InputActionAsset::Load(std::string_view path) {
    const std::string file = Application::resourcesPath() + "/" + std::string(path) + ".json";
    return FromJson(File::ReadAllText(file, MaxFileBytes), file);
}

InputActionMap& InputActionAsset::AddActionMap(std::string mapName) {
    if (mapName.empty()) {
        throw ArgumentException("An action map needs a name");
    }
    // This must come before the name is moved into the new map, since both the search and the
    // message read it.
    if (FindActionMap(mapName) != nullptr) {
        throw ArgumentException("Asset " + name() + " already has an action map named " + mapName);
    }
    auto map = std::make_unique<InputActionMap>(std::move(mapName));
    map->owner = this;
    maps.push_back(std::move(map));
    // The vector holds pointers, so the returned reference stays valid when later additions make
    // it reallocate.
    return *maps.back();
}

void InputActionAsset::AddControlScheme(InputControlScheme scheme) {
    if (FindControlSchemeIndex(scheme.name) >= 0) {
        throw ArgumentException("Asset " + name() + " already has a control scheme named " + scheme.name);
    }
    schemes.push_back(std::move(scheme));
}

int InputActionAsset::FindControlSchemeIndex(std::string_view schemeName) const {
    for (size_t i = 0; i < schemes.size(); ++i) {
        if (EqualsIgnoringCase(schemes[i].name, schemeName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view mapName, bool throwIfNotFound) const {
    for (const auto& map : maps) {
        if (EqualsIgnoringCase(map->name(), mapName)) {
            return map.get();
        }
    }
    if (throwIfNotFound) {
        throw KeyNotFoundException("Asset " + name() + " has no action map named " + std::string(mapName));
    }
    return nullptr;
}

// The split is at the first slash: "A/B/C" looks for "B/C" in map "A". An unknown map doesn't
// throw by itself but leaves found null, so the error below names the whole string the caller
// asked for.
InputAction* InputActionAsset::FindAction(std::string_view actionName, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    if (const size_t slash = actionName.find('/'); slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(actionName.substr(0, slash))) {
            found = map->FindAction(actionName.substr(slash + 1));
        }
    } else {
        for (const auto& map : maps) {
            if ((found = map->FindAction(actionName)) != nullptr) {
                break;
            }
        }
    }
    if (found == nullptr && throwIfNotFound) {
        throw KeyNotFoundException("Asset " + name() + " has no action named " + std::string(actionName));
    }
    return found;
}

void InputActionAsset::Enable() {
    // A callback may destroy the owner; stop then.
    const auto life = Liveness();
    // The liveness test has to stand before maps.size(), because maps is gone once the asset is
    // destroyed. An index, unlike an iterator, survives a callback that adds a map and makes the
    // vector reallocate.
    for (size_t i = 0; life->alive && i < maps.size(); ++i) {
        maps[i]->Enable();
    }
}

void InputActionAsset::Disable() {
    // A callback may destroy the owner; stop then.
    const auto life = Liveness();
    for (size_t i = 0; life->alive && i < maps.size(); ++i) {
        maps[i]->Disable();
    }
}

// One enabled action in one map is enough; an asset without maps gives false.
bool InputActionAsset::enabled() const {
    return std::any_of(maps.begin(), maps.end(), [](const auto& map) { return map->enabled(); });
}

} // namespace Engine
