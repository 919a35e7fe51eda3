#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/PaletteEntry.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace Engine {
class DecalProjector;
class Material;
class MeshFilter;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {
class WorldGrid;
struct BuildingRecord;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

class InteractionController;

// Places new buildings. It always holds the next building as a ready record (its style, seeded variant
// and rotation chosen in advance) and shows that variant; a primary click places it where the pointer
// hit, and the tool at once prepares the next one. The record follows the selected palette entry; a
// short secondary click steps to the next variant; holding the auxiliary action while releasing the
// click keeps the same variant and rotation for the next building. Holding the modifier hides the
// preview. The tool never moves its own transform: new records start at its position.
//
// Call Setup before the first frame. Start hides the object and prepares the first record.
class VariantPreviewTool final : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr float ClickDistance = 0.25f;
    static constexpr float NudgeDistance = 0.5f;
    static constexpr float NudgeSeconds = 0.5f;

    struct Settings {
        std::string placedCue = "variant_placed";
        std::string cycledCue = "variant_cycled";
        Engine::Ref<Engine::MeshFilter> previewMesh; // a child of the tool
        // Each gets its own copy of its material, so changing one never touches the shared asset.
        std::vector<Engine::Ref<Engine::DecalProjector>> decals;
        // The variant filter of a first record, when there is no current one to differ from.
        std::string defaultFilter;
    };

    VariantPreviewTool();
    ~VariantPreviewTool() override;

    // The factory and, of the services, the controller (actions, snap, palette, camera, history) and the
    // grid are required; the signal bus and the cue player may be null. The factory is the scene's and
    // outlives the tool.
    void Setup(const ToolServices& services, PlaceBuildingCommand::Factory* buildingFactory, Settings settings);

    void Start() override;
    // Gives the projectors their shared materials back and destroys the copies.
    void OnDestroy() override;

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return releasable; }
    void SetCanRelease(bool value) { releasable = value; }

    // A fresh record for the entry: its definition (a random style for the random kind or an empty id),
    // a new seeded variant that differs from the current one where the style allows, and the current
    // rotation when asked to keep it. A style the content lacks is logged and the record stays.
    void BuildForEntry(const PaletteEntry& entry, bool keepAngle, bool skipNudge);
    // The next variant after the record's: within its style, or over every style's variants.
    void CycleVariant(const City::BuildingRecord& record, bool withinEntry);
    // Shows the record's first variant, turned as the record; unless asked not to, nudges the preview
    // sideways and lets it spring back.
    void ApplyPreview(const City::BuildingRecord& record, bool skipNudge);
    // The next building copies the source's variant and rotation under a new id; the preview stays.
    void AdoptRecord(const City::BuildingRecord& source);

    [[nodiscard]] const std::shared_ptr<City::BuildingRecord>& previewRecord() const { return record; }
    [[nodiscard]] const std::vector<std::unique_ptr<Engine::Material>>& materialCopies() const { return copies; }
    [[nodiscard]] const Engine::Tween& nudge() const { return nudgeTween; }

private:
    [[nodiscard]] bool IsDefault(const PaletteEntry& entry) const;
    void FollowPalette();
    void HandleSecondaryClick(const PointerHit& masked);
    void Place(const PointerHit& hit);
    void PrepareNext();
    void ReleaseMaterialCopies();

    Engine::Ref<InteractionController> controller;
    Engine::Ref<City::WorldGrid> grid;
    PlaceBuildingCommand::Factory* factory = nullptr; // the scene's, which outlives its tools
    Engine::SignalBus* signals = nullptr;
    App::IAudioCuePlayer* cues = nullptr;
    Settings settings;
    ToolBehaviour::FirstUse<App::PlacementHintSignal> placedFirstUse;
    ToolBehaviour::FirstUse<App::VariantHintSignal> cycledFirstUse;
    std::shared_ptr<City::BuildingRecord> record;
    std::optional<PaletteEntry> followed; // the entry the record was last built for
    std::vector<std::unique_ptr<Engine::Material>> copies;
    std::vector<Engine::Ref<Engine::Material>> originals; // one per decal projector
    Engine::Vector3 pressPoint = Engine::Vector3::positiveInfinity;
    Engine::Tween nudgeTween;
    bool releasable = true;
};

} // namespace Ostrane::Kavi7::Editing
