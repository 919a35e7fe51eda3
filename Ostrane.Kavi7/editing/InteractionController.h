#pragma once

#include <memory>
#include <optional>

#include "Ostran.Core/records/IInteractable.h"
#include "Ostrane.Kavi7/editing/PaletteEntry.h"
#include "Ostrane.Kavi7/editing/PointerHit.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/input/InputActionReference.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {
struct BuildingRecord;
struct ItemDefinition;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Screens {
class IToolbarPointer;
}

namespace Ostrane::Kavi7::Editing {

class CommandHistory;
class ICityView;
class IPlacementTool;
class ISessionControls;
class IWindowStack;

// The edit modes the toolbar switches between; tools compare against these numbers.
namespace EditMode {
inline constexpr int Build = 0;
inline constexpr int Mode1 = 1;
inline constexpr int Parts = 2;
inline constexpr int Mode3 = 3;
inline constexpr int Mode4 = 4;
} // namespace EditMode

// Authored with the scene. The tools are components of the same scene as the controller and live as long
// as it does.
struct InputReferences {
    int pickMask = ~0;
    Engine::InputActionReference primaryAction;
    Engine::InputActionReference secondaryAction;
    Engine::InputActionReference modifierAction;
    Engine::InputActionReference auxiliaryAction;
    Engine::InputActionReference tertiaryAction;
    Engine::InputActionReference undoAction;
    Engine::InputActionReference redoAction;
    IHoverTarget* idleTool = nullptr;
    IHoverTarget* noTargetTool = nullptr;
    IHoverTarget* groundTool = nullptr;
    IHoverTarget* buildingTool = nullptr;
    IHoverTarget* partTool = nullptr;
    IHoverTarget* mode4Tool = nullptr;
    IPlacementTool* placementTool = nullptr;
    IHoverTarget* mode1Tool = nullptr;
    IHoverTarget* mode3Tool = nullptr;
    Engine::Ref<Engine::GameObject> snapIndicator;
    Engine::InputActionReference snapModifierAction;
};

// The services the controller works with; all must outlive the scene (the history is the scene's own).
struct InteractionServices {
    Screens::IToolbarPointer* toolbar = nullptr;
    ISessionControls* session = nullptr;
    ICityView* city = nullptr;
    IWindowStack* windowStack = nullptr;
    CommandHistory* history = nullptr;
    Engine::Ref<Engine::Camera> camera;
};

// Turns pointer and keys into editing: each frame it decides whether editing input is live, flips snap,
// runs the undo and redo keys, casts the pointer into the scene twice and gives both hits to the tool
// chosen by the edit mode and what lies under the pointer. It sits at the bottom of the pointer stack.
//
// Set `references` and call Setup before the object wakes: Awake makes the idle tool the first target.
class InteractionController final : public Engine::Behaviour,
                                    public Ostran::Core::IInteractable,
                                    public Engine::IInjectable {
public:
    InputReferences references;

    void Setup(const InteractionServices& services);
    // From the scene's container: the history and the window stack are required, the toolbar, session
    // and city optional; the camera is the main camera unless Setup gave one.
    void Inject(Engine::DiContainer& container) override;

    void Awake() override;
    void Update() override;

    // Once per session, after the world grid is ready.
    void Initialize();
    // Hands the picked definition to the placement tool and makes that tool active (if the current one
    // lets go).
    void BeginPlacement(std::shared_ptr<City::BuildingRecord> record);
    // Null selects the default.
    void SetSelectedItem(std::shared_ptr<const City::ItemDefinition> item);
    void SetSelectedPalette(std::optional<PaletteEntry> entry);
    // The tool is chosen again on the next frame.
    void SetEditMode(int mode);
    void SetSnapEnabled(bool value) { snap = value; }
    void SetInputEnabled(bool value);
    void Finish();

    [[nodiscard]] int EditMode() const { return editMode; }
    [[nodiscard]] bool SnapEnabled() const { return snap; }
    [[nodiscard]] bool InputEnabled() const { return inputEnabled; }
    [[nodiscard]] bool EditingSuspended() const { return suspended; }
    void SetEditingSuspended(bool value) { suspended = value; }
    [[nodiscard]] Ostran::Core::CursorKind CursorKind() const { return cursor; }
    void SetCursorKind(Ostran::Core::CursorKind kind) { cursor = kind; }
    [[nodiscard]] const PointerHit& HitAll() const { return hitAll; }
    [[nodiscard]] const PointerHit& HitMasked() const { return hitMasked; }
    [[nodiscard]] const std::shared_ptr<const City::ItemDefinition>& SelectedItem() const { return selectedItem; }
    [[nodiscard]] const PaletteEntry& SelectedPalette() const { return selectedPalette; }
    [[nodiscard]] const PaletteEntry& DefaultPalette() const { return defaultPalette; }
    [[nodiscard]] CommandHistory* History() const { return services.history; }
    [[nodiscard]] ICityView* City() const { return services.city; }
    [[nodiscard]] Engine::Camera* CameraInUse() const { return services.camera.get(); }
    [[nodiscard]] IHoverTarget* ActiveTool() const { return tracker ? tracker->Current() : nullptr; }
    // True when no tool holds the pointer, so the camera may take the drag.
    [[nodiscard]] bool CameraOverride() const { return !tracker || tracker->CanChangeTarget(); }
    [[nodiscard]] Engine::InputAction* PrimaryAction() const { return references.primaryAction.action(); }
    [[nodiscard]] Engine::InputAction* SecondaryAction() const { return references.secondaryAction.action(); }
    [[nodiscard]] Engine::InputAction* ModifierAction() const { return references.modifierAction.action(); }
    [[nodiscard]] Engine::InputAction* AuxiliaryAction() const { return references.auxiliaryAction.action(); }
    [[nodiscard]] Engine::InputAction* TertiaryAction() const { return references.tertiaryAction.action(); }

    // The tool for what the last all-layer hit found, in the current mode.
    [[nodiscard]] IHoverTarget* ChooseTarget() const;

    // On the pointer stack.
    void Interact() override;
    [[nodiscard]] bool IsFinished() override { return finished; }
    void Suspend() override;
    void Resume() override;
    [[nodiscard]] bool IsSuspended() const override { return suspended; }
    [[nodiscard]] bool AllowsSecondaryAction() override { return true; }
    [[nodiscard]] Ostran::Core::CursorKind GetCursorKind() override { return cursor; }

private:
    void DecideInputState();
    void HandleSnapModifier();
    void HandleUndoRedo();
    [[nodiscard]] PointerHit RaycastPointer(int layerMask) const;
    void RefreshTarget();
    void ForwardPointer();

    InteractionServices services;
    std::unique_ptr<ToolHoverTracker> tracker;
    PointerHit hitAll;
    PointerHit hitMasked;
    bool inputEnabled = false;
    bool snap = false;
    int editMode = EditMode::Build;
    std::shared_ptr<const City::ItemDefinition> defaultItem;
    std::shared_ptr<const City::ItemDefinition> selectedItem;
    PaletteEntry defaultPalette;
    PaletteEntry selectedPalette;
    bool finished = false;
    bool suspended = false;
    Ostran::Core::CursorKind cursor = Ostran::Core::CursorKind::System;
};

} // namespace Ostrane::Kavi7::Editing
