/*
 * Wraps an input action asset in typed accessors, so that callers name maps and actions in code
 * rather than by string. The wrapper owns the asset, and each map class holds pointers to that
 * asset's actions in a fixed order. Listeners implement a map's callback interface and register
 * through MapCallbacks, which subscribes them to every event of every action in the map. Listeners
 * are not owned, and nothing obtained from the wrapper may be used after Dispose.
 */
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"

namespace Ostrane::Kavi7::Editing {

// Typed access to the game's input bindings (assets/Resources/Input/GameInput.json): three maps and
// their actions by name, and callback interfaces that receive every started, performed and canceled
// event of a map. An alternative to single action references; the game's components use references.
class GameInputActions {
public:
    using Context = Engine::InputAction::CallbackContext;

    // One method serves the started, performed and canceled events of its action, so an
    // implementation has to tell them apart by the context. The same goes for the other two
    // interfaces.
    class IPointerActions {
    public:
        virtual ~IPointerActions() = default;
        virtual void OnPoint(const Context& context) = 0;
        virtual void OnInteract(const Context& context) = 0;
        virtual void OnMenu(const Context& context) = 0;
        virtual void OnQuickSave(const Context& context) = 0;
        virtual void OnSubmit(const Context& context) = 0;
        virtual void OnCancel(const Context& context) = 0;
    };
    class ICameraActions {
    public:
        virtual ~ICameraActions() = default;
        virtual void OnPoint(const Context& context) = 0;
        virtual void OnOrbit(const Context& context) = 0;
        virtual void OnPan(const Context& context) = 0;
        virtual void OnZoom(const Context& context) = 0;
        virtual void OnPrimary(const Context& context) = 0;
        virtual void OnSecondary(const Context& context) = 0;
        virtual void OnModifier(const Context& context) = 0;
    };
    // Shares several method names and signatures with ICameraActions. A class that implements both
    // and overrides OnZoom once receives the Zoom of both maps in that one method.
    class IEditingActions {
    public:
        virtual ~IEditingActions() = default;
        virtual void OnPrimary(const Context& context) = 0;
        virtual void OnSecondary(const Context& context) = 0;
        virtual void OnModifier(const Context& context) = 0;
        virtual void OnZoom(const Context& context) = 0;
        virtual void OnAuxiliary(const Context& context) = 0;
        virtual void OnTertiary(const Context& context) = 0;
        virtual void OnUndo(const Context& context) = 0;
        virtual void OnRedo(const Context& context) = 0;
        virtual void OnSnapModifier(const Context& context) = 0;
        virtual void OnRotateLeft(const Context& context) = 0;
        virtual void OnRotateRight(const Context& context) = 0;
        virtual void OnDelete(const Context& context) = 0;
        virtual void OnDuplicate(const Context& context) = 0;
        virtual void OnDrag(const Context& context) = 0;
    };

    // The callback registrations of one map: an instance is added once; its operations then run for
    // each action of the map, in the map's order.
    template <class Callbacks, size_t N>
    class MapCallbacks {
    public:
        using Handler = void (Callbacks::*)(const Context&);

        // Null, or an instance already added, is ignored.
        void AddCallbacks(Callbacks* instance);
        // Takes the instance's operations off the events; the list keeps it.
        void UnregisterCallbacks(Callbacks* instance);
        // Off the list, and unregistered if it was on it.
        void RemoveCallbacks(Callbacks* instance);
        // Unregisters and forgets every instance, then adds this one (null: none).
        void SetCallbacks(Callbacks* instance);

        [[nodiscard]] Engine::InputActionMap& map() const { return *owner; }
        // Lets a map wrapper be passed where the engine expects the plain map.
        operator Engine::InputActionMap&() const { return *owner; }
        // Acts on this map alone, while the wrapper's own Enable covers the whole asset.
        void Enable() { owner->Enable(); }
        void Disable() { owner->Disable(); }
        [[nodiscard]] bool enabled() const { return owner->enabled(); }

    protected:
        // Entry i of both arrays must belong to the same action; only their length is checked, by
        // the type.
        MapCallbacks(Engine::InputActionMap& map, std::array<Engine::InputAction*, N> actions,
                     std::array<Handler, N> handlers)
            : owner(&map), actions(actions), handlers(handlers) {}
        // The index is not checked; the accessors below pass constants under N.
        [[nodiscard]] Engine::InputAction& Action(size_t index) const { return *actions[index]; }

    private:
        Engine::InputActionMap* owner; // owned by the wrapper's asset
        std::array<Engine::InputAction*, N> actions;
        // Pointers to virtual methods, so a call through them reaches the listener's override.
        std::array<Handler, N> handlers;
        // Not owned: a listener must be removed before it is destroyed, or the events would still
        // call it.
        std::vector<Callbacks*> instances;
    };

    // The 6 must match the name list in the constructor, and the indices below follow that list's
    // order.
    class PointerActions : public MapCallbacks<IPointerActions, 6> {
    public:
        explicit PointerActions(Engine::InputActionMap& map);
        [[nodiscard]] Engine::InputAction& Point() const { return Action(0); }
        [[nodiscard]] Engine::InputAction& Interact() const { return Action(1); }
        [[nodiscard]] Engine::InputAction& Menu() const { return Action(2); }
        [[nodiscard]] Engine::InputAction& QuickSave() const { return Action(3); }
        [[nodiscard]] Engine::InputAction& Submit() const { return Action(4); }
        [[nodiscard]] Engine::InputAction& Cancel() const { return Action(5); }
    };
    class CameraActions : public MapCallbacks<ICameraActions, 7> {
    public:
        explicit CameraActions(Engine::InputActionMap& map);
        [[nodiscard]] Engine::InputAction& Point() const { return Action(0); }
        [[nodiscard]] Engine::InputAction& Orbit() const { return Action(1); }
        [[nodiscard]] Engine::InputAction& Pan() const { return Action(2); }
        [[nodiscard]] Engine::InputAction& Zoom() const { return Action(3); }
        [[nodiscard]] Engine::InputAction& Primary() const { return Action(4); }
        [[nodiscard]] Engine::InputAction& Secondary() const { return Action(5); }
        [[nodiscard]] Engine::InputAction& Modifier() const { return Action(6); }
    };
    // Indices run from 0 to 13 in the order of the constructor's names. A new action needs a name,
    // a handler, an interface method and an accessor, and N raised to 15.
    class EditingActions : public MapCallbacks<IEditingActions, 14> {
    public:
        explicit EditingActions(Engine::InputActionMap& map);
        [[nodiscard]] Engine::InputAction& Primary() const { return Action(0); }
        [[nodiscard]] Engine::InputAction& Secondary() const { return Action(1); }
        [[nodiscard]] Engine::InputAction& Modifier() const { return Action(2); }
        [[nodiscard]] Engine::InputAction& Zoom() const { return Action(3); }
        [[nodiscard]] Engine::InputAction& Auxiliary() const { return Action(4); }
        [[nodiscard]] Engine::InputAction& Tertiary() const { return Action(5); }
        [[nodiscard]] Engine::InputAction& Undo() const { return Action(6); }
        [[nodiscard]] Engine::InputAction& Redo() const { return Action(7); }
        [[nodiscard]] Engine::InputAction& SnapModifier() const { return Action(8); }
        [[nodiscard]] Engine::InputAction& RotateLeft() const { return Action(9); }
        [[nodiscard]] Engine::InputAction& RotateRight() const { return Action(10); }
        [[nodiscard]] Engine::InputAction& Delete() const { return Action(11); }
        [[nodiscard]] Engine::InputAction& Duplicate() const { return Action(12); }
        [[nodiscard]] Engine::InputAction& Drag() const { return Action(13); }
    };

    static constexpr std::string_view ResourcePath = "Input/GameInput";
    static constexpr std::string_view SchemeName = "KeyboardMouse";

    // Loads the game's action file from the resources folder (registering the game's input pieces
    // first). Throws as InputActionAsset::Load, and KeyNotFoundException when a map or action is missing.
    GameInputActions();
    // The same from an action file's text; `source` names it in errors.
    GameInputActions(std::string_view json, std::string_view source);
    // Deleting the copy also leaves the class without a move, so its address is fixed for life. It
    // is handed around by unique_ptr instead, as the services installer does.
    GameInputActions(const GameInputActions&) = delete;
    GameInputActions& operator=(const GameInputActions&) = delete;

    // Frees the asset and its actions; the wrapper is unusable afterwards.
    void Dispose();

    // Like the three map accessors after it, this dereferences without a check and so must not be
    // called after Dispose.
    [[nodiscard]] Engine::InputActionAsset& asset() const { return *actionAsset; }
    [[nodiscard]] PointerActions& Pointer() { return *pointer; }
    [[nodiscard]] CameraActions& Camera() { return *camera; }
    [[nodiscard]] EditingActions& Editing() { return *editing; }
    // Found by name on first use and remembered.
    [[nodiscard]] const Engine::InputControlScheme& ControlScheme();

    void Enable() { actionAsset->Enable(); }
    void Disable() { actionAsset->Disable(); }
    [[nodiscard]] bool Contains(const Engine::InputAction& action) const;
    [[nodiscard]] Engine::InputAction* FindAction(std::string_view name, bool throwIfNotFound = false) const {
        return actionAsset->FindAction(name, throwIfNotFound);
    }
    [[nodiscard]] const std::vector<Engine::InputControlScheme>& controlSchemes() const {
        return actionAsset->controlSchemes();
    }
    // How often the scheme was looked up by name; once per wrapper.
    [[nodiscard]] int SchemeLookups() const { return schemeLookups; }

private:
    // Needs actionAsset to be set; builds the three map wrappers from it.
    void Bind();

    // Declared before the map wrappers so that it is destroyed after them, since they point into
    // it.
    std::unique_ptr<Engine::InputActionAsset> actionAsset;
    std::unique_ptr<PointerActions> pointer;
    std::unique_ptr<CameraActions> camera;
    std::unique_ptr<EditingActions> editing;
    // -1 means not looked up yet; otherwise the position in the asset's list of schemes.
    int schemeIndex = -1;
    int schemeLookups = 0;
};

template <class Callbacks, size_t N>
void GameInputActions::MapCallbacks<Callbacks, N>::AddCallbacks(Callbacks* instance) {
    if (instance == nullptr) {
        return;
    }
    // A listener that was only unregistered is still on the list and is therefore ignored here
    // too; RemoveCallbacks has to come first if it is to be added again.
    for (Callbacks* known : instances) {
        if (known == instance) {
            return;
        }
    }
    instances.push_back(instance);
    // Makes three subscriptions for each action: 18 for the pointer map, 21 for the camera map and
    // 42 for the editing map.
    for (size_t i = 0; i < N; ++i) {
        (void)actions[i]->started.Add(instance, handlers[i]);
        (void)actions[i]->performed.Add(instance, handlers[i]);
        (void)actions[i]->canceled.Add(instance, handlers[i]);
    }
}

// Mirrors the subscriptions of AddCallbacks with the same instance and handler pairs, which are
// what identify a subscription. An event added there must be removed here as well.
template <class Callbacks, size_t N>
void GameInputActions::MapCallbacks<Callbacks, N>::UnregisterCallbacks(Callbacks* instance) {
    for (size_t i = 0; i < N; ++i) {
        actions[i]->started.Remove(instance, handlers[i]);
        actions[i]->performed.Remove(instance, handlers[i]);
        actions[i]->canceled.Remove(instance, handlers[i]);
    }
}

// A listener that is not on the list, null included, leaves the events untouched.
template <class Callbacks, size_t N>
void GameInputActions::MapCallbacks<Callbacks, N>::RemoveCallbacks(Callbacks* instance) {
    for (auto it = instances.begin(); it != instances.end(); ++it) {
        if (*it == instance) {
            // Erasing invalidates the iterator, so the method returns without advancing it. One
            // match is enough, because AddCallbacks never lists an instance twice.
            instances.erase(it);
            UnregisterCallbacks(instance);
            return;
        }
    }
}

// Passing a listener that is already registered is fine: it is taken off with the others and added
// again, ending with one set of subscriptions.
template <class Callbacks, size_t N>
void GameInputActions::MapCallbacks<Callbacks, N>::SetCallbacks(Callbacks* instance) {
    for (Callbacks* known : instances) {
        UnregisterCallbacks(known);
    }
    // Has to happen before AddCallbacks, which would otherwise find a listener being set again
    // still on the list and skip it, leaving it without events.
    instances.clear();
    AddCallbacks(instance);
}

} // namespace Ostrane::Kavi7::Editing
