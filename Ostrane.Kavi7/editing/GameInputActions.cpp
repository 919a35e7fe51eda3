/*
 * Connects the action names of the input file to the typed wrappers. Both constructors register
 * the custom input pieces, obtain an asset and call Bind, which builds one wrapper per map; each
 * wrapper looks up its actions once by name and from then on reaches them by index.
 */
#include "Ostrane.Kavi7/editing/GameInputActions.h"

#include <string>

#include "Ostrane.Kavi7/editing/HoldToPerformInteraction.h"
#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// Keeps the order of the names, so found[i] is the action called names[i]. A missing name throws,
// so the array never holds a null.
template <size_t N>
std::array<Engine::InputAction*, N> Find(Engine::InputActionMap& map, const std::array<const char*, N>& names) {
    std::array<Engine::InputAction*, N> found{};
    for (size_t i = 0; i < N; ++i) {
        found[i] = map.FindAction(names[i], true);
    }
    return found;
}

using Pointer = GameInputActions::IPointerActions;
using CameraCallbacks = GameInputActions::ICameraActions;
using EditingCallbacks = GameInputActions::IEditingActions;

} // namespace

// The position in the list ties three things together: the name, the handler and the Action(index)
// accessor in the header. "Menu" is at 2, so it calls OnMenu and is returned by Menu(). Insert or
// reorder in all three places at once.
GameInputActions::PointerActions::PointerActions(Engine::InputActionMap& map)
    : MapCallbacks(map, Find<6>(map, {"Point", "Interact", "Menu", "QuickSave", "Submit", "Cancel"}),
                   {&Pointer::OnPoint, &Pointer::OnInteract, &Pointer::OnMenu, &Pointer::OnQuickSave,
                    &Pointer::OnSubmit, &Pointer::OnCancel}) {}

GameInputActions::CameraActions::CameraActions(Engine::InputActionMap& map)
    : MapCallbacks(map, Find<7>(map, {"Point", "Orbit", "Pan", "Zoom", "Primary", "Secondary", "Modifier"}),
                   {&CameraCallbacks::OnPoint, &CameraCallbacks::OnOrbit, &CameraCallbacks::OnPan,
                    &CameraCallbacks::OnZoom, &CameraCallbacks::OnPrimary, &CameraCallbacks::OnSecondary,
                    &CameraCallbacks::OnModifier}) {}

GameInputActions::EditingActions::EditingActions(Engine::InputActionMap& map)
    : MapCallbacks(map,
                   Find<14>(map, {"Primary", "Secondary", "Modifier", "Zoom", "Auxiliary", "Tertiary", "Undo", "Redo",
                                  "SnapModifier", "RotateLeft", "RotateRight", "Delete", "Duplicate", "Drag"}),
                   {&EditingCallbacks::OnPrimary, &EditingCallbacks::OnSecondary, &EditingCallbacks::OnModifier,
                    &EditingCallbacks::OnZoom, &EditingCallbacks::OnAuxiliary, &EditingCallbacks::OnTertiary,
                    &EditingCallbacks::OnUndo, &EditingCallbacks::OnRedo, &EditingCallbacks::OnSnapModifier,
                    &EditingCallbacks::OnRotateLeft, &EditingCallbacks::OnRotateRight, &EditingCallbacks::OnDelete,
                    &EditingCallbacks::OnDuplicate, &EditingCallbacks::OnDrag}) {}

GameInputActions::GameInputActions() {
    // Comes before the asset is read, so that the file can name the registered pieces.
    RegisterGameInputPieces();
    actionAsset = Engine::InputActionAsset::Load(ResourcePath);
    Bind();
}

GameInputActions::GameInputActions(std::string_view json, std::string_view source) {
    RegisterGameInputPieces();
    actionAsset = Engine::InputActionAsset::FromJson(json, source);
    Bind();
}

// A missing map throws here; as this runs inside the constructors, no half-bound wrapper ever
// reaches a caller.
void GameInputActions::Bind() {
    pointer = std::make_unique<PointerActions>(*actionAsset->FindActionMap("Pointer", true));
    camera = std::make_unique<CameraActions>(*actionAsset->FindActionMap("Camera", true));
    editing = std::make_unique<EditingActions>(*actionAsset->FindActionMap("Editing", true));
}

// The map wrappers hold plain pointers into the asset, so they go first.
void GameInputActions::Dispose() {
    pointer.reset();
    camera.reset();
    editing.reset();
    actionAsset.reset();
}

// Returns a reference into the asset's own list, so it must not be kept past Dispose.
const Engine::InputControlScheme& GameInputActions::ControlScheme() {
    if (schemeIndex == -1) {
        ++schemeLookups;
        schemeIndex = actionAsset->FindControlSchemeIndex(SchemeName);
        if (schemeIndex < 0) {
            throw Engine::KeyNotFoundException("The input actions have no control scheme '" + std::string(SchemeName) +
                                               "'");
        }
    }
    return actionAsset->controlSchemes()[static_cast<size_t>(schemeIndex)];
}

// Compares addresses, not names: an action of the same name from another wrapper's asset is not
// contained.
bool GameInputActions::Contains(const Engine::InputAction& action) const {
    for (const auto& map : actionAsset->actionMaps()) {
        for (const auto& candidate : map->actions()) {
            if (candidate.get() == &action) {
                return true;
            }
        }
    }
    return false;
}

} // namespace Ostrane::Kavi7::Editing
