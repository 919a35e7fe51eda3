/*
 * Supplies the painting parts of a brush: what a stroke does to ground and hosts, what the preview
 * marks, and which command records it; the stroke handling itself comes from BrushTool.
 */
#include "Ostrane.Kavi7/editing/TrailDrawTool.h"

#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

void TrailDrawTool::Setup(const ToolServices& services, PaintPositionsCommand::Factory& paint, Settings settings) {
    factory = &paint;
    // Must be stored before ShowSize runs below, since ShowSize scales whatever this reference
    // holds and does nothing when it is empty.
    sizeObject = settings.sizeObject;
    SetupBrush(services, std::move(settings.look));
    ShowSize(false);
}

bool TrailDrawTool::ApplyToGround(City::WorldGrid& grid, Engine::Vector3 point, float radius) {
    return grid.AffectCellsAround(point, radius);
}

bool TrailDrawTool::ApplyToHost(City::RadiusEffectHost& host, Engine::Vector3 point, float radius) {
    return host.ApplyAt(point, radius, LiveTransition);
}

void TrailDrawTool::PreviewMarkers(City::WorldGrid& grid, Engine::Vector3 point, float reach) {
    // Only what the brush would still fill; no tint.
    grid.UpdateMarkers(point, reach, false, true, false, Engine::Color(0, 0, 0, 1));
}

std::unique_ptr<Command> TrailDrawTool::CreateCommand(PositionsById stroke) {
    // The factory is used without a null check, so Setup has to run before a stroke can be turned
    // into a command.
    return factory->Create(std::move(stroke));
}

void TrailDrawTool::ShowSize(bool half) {
    if (Engine::Transform* size = sizeObject.get()) {
        size->SetLocalScale(Engine::Vector3::one * (half ? 0.5f : 1.0f));
    }
}

} // namespace Ostrane::Kavi7::Editing
