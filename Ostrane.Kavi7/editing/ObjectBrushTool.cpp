/*
 * Supplies the erasing half of a brush whose stroke handling lives in BrushTool. The overrides
 * send live erasing to the grid or to a building's effect host, tint the preview and turn a
 * finished stroke into a command. Setup must run first, since CreateCommand uses the factory
 * without a check.
 */
#include "Ostrane.Kavi7/editing/ObjectBrushTool.h"

#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/render/effects/Disc.h"

namespace Ostrane::Kavi7::Editing {

void ObjectBrushTool::Setup(const ToolServices& services, ErasePositionsCommand::Factory& erase, Settings settings) {
    factory = &erase;
    markerColour = settings.markerColour;
    discs = std::move(settings.discs);
    fullRadii.clear();
    for (const auto& disc : discs) {
        const Engine::Disc* shape = disc.get();
        // An empty reference still gets an entry, which keeps fullRadii index for index with
        // discs.
        fullRadii.push_back(shape != nullptr ? shape->radius() : 0.0f);
    }
    SetupBrush(services, std::move(settings.look));
}

bool ObjectBrushTool::ApplyToGround(City::WorldGrid& grid, Engine::Vector3 point, float radius) {
    return grid.AffectCellsAroundAlt(point, radius);
}

bool ObjectBrushTool::ApplyToHost(City::RadiusEffectHost& host, Engine::Vector3 point, float radius) {
    return host.ApplyAtAlt(point, radius, LiveTransition);
}

void ObjectBrushTool::PreviewMarkers(City::WorldGrid& grid, Engine::Vector3 point, float reach) {
    // Only what the brush would clear, tinted.
    grid.UpdateMarkers(point, reach, true, false, true, markerColour);
}

std::unique_ptr<Command> ObjectBrushTool::CreateCommand(PositionsById stroke) {
    return factory->Create(std::move(stroke));
}

void ObjectBrushTool::ShowSize(bool half) {
    for (size_t i = 0; i < discs.size(); ++i) {
        if (Engine::Disc* disc = discs[i].get()) {
            // Scales from the stored radius, not the current one, so repeated calls don't
            // compound: a full radius of 2 becomes 1 however often it is halved, then 2 again.
            disc->SetRadius(fullRadii[i] * (half ? 0.5f : 1.0f));
        }
    }
}

} // namespace Ostrane::Kavi7::Editing
