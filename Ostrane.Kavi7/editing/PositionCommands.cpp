#include "Ostrane.Kavi7/editing/PositionCommands.h"

#include "Ostrane.Kavi7/editing/ICityEditor.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr float FirstRunTransition = 1.0f;
constexpr float RepeatTransition = 0.3f;

enum class Effect { Fill, Clear };

// One call per target, in the map's order; the ground and the buildings each take their own time.
void Apply(ICityEditor& city, const PositionsById& positions, float radius, Effect effect, float groundTime,
           float buildingTime) {
    for (const auto& [id, points] : positions) {
        if (id == Engine::Guid::Empty) {
            effect == Effect::Fill ? (void)city.AffectCellsAroundPoints(points, radius, groundTime)
                                   : (void)city.AffectCellsAroundPointsAlt(points, radius, groundTime);
        } else if (effect == Effect::Fill) {
            city.ApplyEffectAtPositions(id, points, radius, buildingTime);
        } else {
            city.ApplyEffectAtPositionsAlt(id, points, radius, buildingTime);
        }
    }
}

} // namespace

PaintPositionsCommand::PaintPositionsCommand(ICityEditor& city, PositionsById positions, float radius)
    : CityCommand(city), positions(std::move(positions)), radius(radius) {}

void PaintPositionsCommand::Execute() {
    const float time = Executed() ? RepeatTransition : FirstRunTransition;
    Apply(*city, positions, radius, Effect::Fill, time, time);
    MarkExecuted();
}

void PaintPositionsCommand::Undo() {
    Apply(*city, positions, radius, Effect::Clear, RepeatTransition, RepeatTransition);
}

ErasePositionsCommand::ErasePositionsCommand(ICityEditor& city, PositionsById positions, float radius)
    : CityCommand(city), positions(std::move(positions)), radius(radius) {}

void ErasePositionsCommand::Execute() {
    // Erasing a building's effects always takes the short transition.
    Apply(*city, positions, radius, Effect::Clear, Executed() ? RepeatTransition : FirstRunTransition,
          RepeatTransition);
    MarkExecuted();
}

void ErasePositionsCommand::Undo() {
    Apply(*city, positions, radius, Effect::Fill, RepeatTransition, RepeatTransition);
}

} // namespace Ostrane::Kavi7::Editing
