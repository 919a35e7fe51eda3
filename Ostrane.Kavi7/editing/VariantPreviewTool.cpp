/*
 * Prepares the next building as a record, shows its mesh as a preview and places it on a primary
 * press. OnPointer drives each frame: it follows the palette, handles the secondary click that
 * cycles variants, places on press and prepares a new record on release. BuildForEntry and
 * CycleVariant make records from the catalog and pass them to ApplyPreview, while AdoptRecord
 * repeats the current one. The record is shared with the command that places it, so it has to be
 * replaced after each placement. Setup must come first, as it provides the controller, grid and
 * factory.
 */
#include "Ostrane.Kavi7/editing/VariantPreviewTool.h"

#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputAction.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/effects/DecalProjector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::Editing {

namespace {

bool Pressed(const Engine::InputAction* action) {
    return action != nullptr && action->WasPressedThisFrame();
}
bool Released(const Engine::InputAction* action) {
    return action != nullptr && action->WasReleasedThisFrame();
}
bool Held(const Engine::InputAction* action) {
    return action != nullptr && action->IsPressed();
}
bool SameEntry(const PaletteEntry& a, const PaletteEntry& b) {
    return a.kind == b.kind && a.definitionId == b.definitionId;
}

} // namespace

VariantPreviewTool::VariantPreviewTool() = default;
VariantPreviewTool::~VariantPreviewTool() = default;

void VariantPreviewTool::Setup(const ToolServices& services, PlaceBuildingCommand::Factory* buildingFactory,
                               Settings value) {
    // Checked before any member changes, so a failed Setup leaves an earlier configuration as it
    // was.
    if (!services.controller || !services.grid || buildingFactory == nullptr) {
        throw Engine::ArgumentNullException(
            "The variant preview tool needs the interaction controller, the world grid and the building factory");
    }
    controller = services.controller;
    grid = services.grid;
    factory = buildingFactory;
    signals = services.signals;
    cues = services.cues;
    // Has to run before `settings` is replaced, because it finds the projectors to restore through
    // the old decal list.
    ReleaseMaterialCopies();
    settings = std::move(value);
    for (const auto& decal : settings.decals) {
        Engine::DecalProjector* projector = decal.get();
        Engine::Material* shared = projector != nullptr ? projector->material() : nullptr;
        // Pushed even when null so that originals[i] keeps matching decals[i]. `copies` has no
        // such pairing: it gets an entry only where there was a material to copy.
        originals.emplace_back(shared);
        if (shared != nullptr) {
            projector->SetMaterial(copies.emplace_back(std::make_unique<Engine::Material>(*shared)).get());
        }
    }
}

void VariantPreviewTool::Start() {
    gameObject().SetActive(false);
    if (const InteractionController* owner = controller.get()) {
        // At this first build there is normally no record whose angle could be kept, so the new
        // selector's own rotation is used.
        BuildForEntry(owner->SelectedPalette(), true, false);
    }
}

void VariantPreviewTool::OnDestroy() {
    nudgeTween.Kill();
    ReleaseMaterialCopies();
}

void VariantPreviewTool::ReleaseMaterialCopies() {
    for (size_t i = 0; i < settings.decals.size() && i < originals.size(); ++i) {
        if (Engine::DecalProjector* projector = settings.decals[i].get()) {
            // The original goes back before the copies are destroyed; otherwise the projector
            // would be left pointing at a freed material. A second call finds both lists empty and
            // does nothing.
            projector->SetMaterial(originals[i].get());
        }
    }
    copies.clear();
    originals.clear();
}

void VariantPreviewTool::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
}

void VariantPreviewTool::OnExit(IHoverTarget*) {
    gameObject().SetActive(false);
}

Engine::Vector3 VariantPreviewTool::Position() {
    return transform().position();
}

bool VariantPreviewTool::IsDefault(const PaletteEntry& entry) const {
    const InteractionController* owner = controller.get();
    return owner != nullptr && SameEntry(entry, owner->DefaultPalette());
}

void VariantPreviewTool::BuildForEntry(const PaletteEntry& entry, bool keepAngle, bool skipNudge) {
    City::WorldGrid* world = grid.get();
    if (world == nullptr) {
        return;
    }
    // Noted before the attempt, so an entry that fails to build is not tried again by
    // FollowPalette on the next frame.
    followed = entry;
    // `record` is replaced only after every lookup has succeeded, so an engine exception leaves
    // the previous record and preview in place.
    try {
        std::string definitionId = entry.definitionId;
        if (entry.kind == PaletteEntry::PickRandom || definitionId.empty()) {
            const auto random = world->catalog().PickRandomDefinition(false, true);
            if (!random) {
                Engine::Debug::LogError("There is no building style to prepare the next building from", this);
                return;
            }
            definitionId = random->header.identifier;
        }
        const Engine::Guid id = Engine::Guid::NewGuid();
        // The filter carries over from the current record to the next one; the default applies
        // only when there is no record yet.
        const std::string filter = record ? record->tableName : settings.defaultFilter;
        City::SelectorChoice choice = world->CreateSelectorById(id, definitionId, filter);
        // With keepAngle and a record whose selector is at 90, the new building also starts at 90
        // about the vertical axis. Without either, the new selector's own angle is taken.
        const float angle = keepAngle && record ? record->selector->rotation() : choice.selector->rotation();
        record = std::make_shared<City::BuildingRecord>(transform().position(), Engine::Quaternion::Euler(0, angle, 0),
                                                        choice.selector, id, choice.definitionId);
    } catch (const Engine::Exception& error) {
        Engine::Debug::LogError(std::string("The next building cannot be prepared: ") + error.what(), this);
        return;
    }
    ApplyPreview(*record, skipNudge);
}

void VariantPreviewTool::CycleVariant(const City::BuildingRecord& from, bool withinEntry) {
    City::WorldGrid* world = grid.get();
    if (world == nullptr) {
        return;
    }
    try {
        const Engine::Guid id = Engine::Guid::NewGuid();
        City::SelectorChoice choice =
            world->CreateSelectorForDefinition(id, world->catalog().CycleVariant(from, withinEntry));
        const float angle = choice.selector->rotation();
        // `from` may be the very record that is replaced here, as it is when HandleSecondaryClick
        // calls, so it must not be read after this assignment.
        record = std::make_shared<City::BuildingRecord>(transform().position(), Engine::Quaternion::Euler(0, angle, 0),
                                                        choice.selector, id, choice.definitionId);
    } catch (const Engine::Exception& error) {
        Engine::Debug::LogError(std::string("The next variant cannot be prepared: ") + error.what(), this);
        return;
    }
    ApplyPreview(*record, false);
}

void VariantPreviewTool::ApplyPreview(const City::BuildingRecord& shown, bool skipNudge) {
    const City::WeightedRange* first = nullptr;
    for (const City::WeightedRange& range : shown.selector->ranges()) {
        // The preview shows a single mesh, taken from the first range that contains 0. If no range
        // does, the earlier mesh stays.
        if (range.Contains(0.0f)) {
            first = &range;
            break;
        }
    }
    City::WorldGrid* world = grid.get();
    Engine::MeshFilter* preview = settings.previewMesh.get();
    if (first == nullptr || world == nullptr || preview == nullptr) {
        return;
    }
    preview->SetSharedMesh(world->catalog().GetModelMesh(first->value));
    Engine::Transform& shape = preview->transform();
    shape.SetRotation(shown.rotation);
    // A running nudge is finished first so that the shape is back at its local zero. Without this,
    // quick changes would add one sideways offset to another.
    if (nudgeTween.IsActive()) {
        nudgeTween.Complete();
        nudgeTween.Kill();
    }
    if (skipNudge) {
        return;
    }
    if (const Engine::Camera* camera = controller.get() != nullptr ? controller->CameraInUse() : nullptr) {
        // The shape jumps sideways along the camera's right axis in world space, and the tween
        // then brings it back to the local origin. Without a camera there is no jump.
        shape.SetPosition(shape.position() +
                          camera->transform().TransformDirection(Engine::Vector3::right) * NudgeDistance);
    }
    nudgeTween = Engine::DOLocalMove(shape, Engine::Vector3::zero, NudgeSeconds).SetEase(Engine::Ease::OutBack);
}

void VariantPreviewTool::AdoptRecord(const City::BuildingRecord& source) {
    // The selector is shared with the source, which keeps the look the same, while the new Guid
    // makes this a separate building.
    record = std::make_shared<City::BuildingRecord>(transform().position(), source.rotation, source.selector,
                                                    Engine::Guid::NewGuid(), source.definitionId);
}

void VariantPreviewTool::OnPointer(PointerHit all, PointerHit masked) {
    InteractionController* owner = controller.get();
    if (owner == nullptr) {
        return;
    }
    // Runs before the press is handled, so a press in the same frame as a palette change places
    // the newly selected entry.
    FollowPalette();
    if (Engine::MeshFilter* preview = settings.previewMesh.get()) {
        preview->gameObject().SetActive(!Held(owner->ModifierAction()));
    }
    HandleSecondaryClick(masked);
    // A press over nothing has no place to put the building.
    if (Pressed(owner->PrimaryAction()) && record && all.gameObject() != nullptr) {
        Place(all);
    }
    // Comes after the press check, so a press and release in one frame still places first and then
    // prepares the next record. It also runs when the press hit nothing.
    if (Released(owner->PrimaryAction())) {
        PrepareNext();
        releasable = true;
    }
}

void VariantPreviewTool::FollowPalette() {
    // The controller is used unchecked here and in the other helpers that OnPointer calls, which
    // relies on its null check at the top.
    const PaletteEntry& selected = controller->SelectedPalette();
    // The default entry never forces a rebuild. An entry the record was already built for does not
    // either: a random entry's record never carries the entry's own id, and a style the content lacks
    // fails again, so either would otherwise rebuild (or log) every frame.
    if (IsDefault(selected) || (followed && SameEntry(*followed, selected))) {
        return;
    }
    // The record may already show this style, for example after cycling to it; the entry is then
    // only noted, and the record with its rotation is kept.
    if (record && record->definitionId == selected.definitionId) {
        followed = selected;
        return;
    }
    BuildForEntry(selected, false, false);
}

void VariantPreviewTool::HandleSecondaryClick(const PointerHit& masked) {
    const InteractionController& owner = *controller.get();
    if (Pressed(owner.SecondaryAction())) {
        pressPoint = masked.point;
    }
    // Counts as a click only if the pointer's hit point moved less than ClickDistance between
    // press and release, so a drag with the secondary button does not cycle the variant.
    if (!Released(owner.SecondaryAction()) || Engine::Vector3::Distance(masked.point, pressPoint) >= ClickDistance ||
        !record) {
        return;
    }
    // Any finite point is infinitely far from this value, so a release that has no new press
    // before it cannot count as a click.
    pressPoint = Engine::Vector3::positiveInfinity;
    CycleVariant(*record, !IsDefault(owner.SelectedPalette()));
    ToolBehaviour::PlayCue(cues, settings.cycledCue);
    cycledFirstUse.Fire(signals);
}

void VariantPreviewTool::Place(const PointerHit& hit) {
    // Written before the command is created, since the command receives this same record and not a
    // copy made here.
    record->position = controller->SnapEnabled() ? hit.roundedPoint : hit.point;
    if (CommandHistory* history = controller->History()) {
        // The command now owns the record; until the release the tool still reads it.
        history->Execute(factory->Create(record));
    }
    ToolBehaviour::PlayCue(cues, settings.placedCue);
    placedFirstUse.Fire(signals);
    // Stays false until OnPointer sees the primary release, which comes after the next record has
    // been prepared.
    releasable = false;
}

void VariantPreviewTool::PrepareNext() {
    if (!record) {
        return;
    }
    // Both branches aim to put a fresh record in place of the placed one. If the tool kept the old
    // one, the next Place would change the position of a record that a command already holds.
    if (Held(controller->AuxiliaryAction())) {
        AdoptRecord(*record); // the same variant and rotation again
    } else {
        BuildForEntry(controller->SelectedPalette(), false, false);
    }
}

} // namespace Ostrane::Kavi7::Editing
