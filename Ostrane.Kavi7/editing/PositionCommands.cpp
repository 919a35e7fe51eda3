/*
 * Replays a brush stroke on the city as an undoable command. Painting fills on Execute and clears
 * on Undo, while erasing does the reverse with the same stored positions. Both go through Apply,
 * which splits each target's positions into runs of equal radius, and ApplyRun, which picks the
 * ground or building call.
 */
#include "Ostrane.Kavi7/editing/PositionCommands.h"

#include <span>

#include "Ostrane.Kavi7/editing/ICityEditor.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr float FirstRunTransition = 1.0f;
constexpr float RepeatTransition = 0.3f;

enum class Effect { Fill, Clear };

// The empty identifier means the ground, which uses only groundTime; any other identifier is a
// building and uses only buildingTime.
void ApplyRun(ICityEditor& city, const Engine::Guid& id, std::span<const Engine::Vector3> points, float radius,
              Effect effect, float groundTime, float buildingTime) {
    if (id == Engine::Guid::Empty) {
        // The casts discard the results and give both branches of the conditional the type void.
        effect == Effect::Fill ? (void)city.AffectCellsAroundPoints(points, radius, groundTime)
                               : (void)city.AffectCellsAroundPointsAlt(points, radius, groundTime);
    } else if (effect == Effect::Fill) {
        city.ApplyEffectAtPositions(id, points, radius, buildingTime);
    } else {
        city.ApplyEffectAtPositionsAlt(id, points, radius, buildingTime);
    }
}

// The targets in the map's order; the ground and the buildings each take their own time. A target's
// positions go in one call per run of equal radius, in stroke order.
void Apply(ICityEditor& city, const PositionsById& positions, Effect effect, float groundTime, float buildingTime) {
    std::vector<Engine::Vector3> run;
    for (const auto& [id, points] : positions) {
        size_t start = 0;
        // Radii of 2, 2, 1, 2 make three calls, with two, one and one positions. The last 2 is not
        // merged with the first run, because that would break the stroke order. The inner loop
        // takes at least the starting point, so each pass moves forward.
        while (start < points.size()) {
            const float radius = points[start].radius;
            run.clear();
            size_t end = start;
            while (end < points.size() && points[end].radius == radius) {
                run.push_back(points[end].position);
                ++end;
            }
            ApplyRun(city, id, run, radius, effect, groundTime, buildingTime);
            start = end;
        }
    }
}

} // namespace

PaintPositionsCommand::PaintPositionsCommand(ICityEditor& city, PositionsById positions)
    : CityCommand(city), positions(std::move(positions)) {}

void PaintPositionsCommand::Execute() {
    // Has to be read before MarkExecuted below, or the first run would already get the short
    // repeat time.
    const float time = Executed() ? RepeatTransition : FirstRunTransition;
    Apply(*city, positions, Effect::Fill, time, time);
    MarkExecuted();
}

void PaintPositionsCommand::Undo() {
    Apply(*city, positions, Effect::Clear, RepeatTransition, RepeatTransition);
}

ErasePositionsCommand::ErasePositionsCommand(ICityEditor& city, PositionsById positions)
    : CityCommand(city), positions(std::move(positions)) {}

void ErasePositionsCommand::Execute() {
    // Erasing a building's effects always takes the short transition.
    Apply(*city, positions, Effect::Clear, Executed() ? RepeatTransition : FirstRunTransition, RepeatTransition);
    MarkExecuted();
}

void ErasePositionsCommand::Undo() {
    Apply(*city, positions, Effect::Fill, RepeatTransition, RepeatTransition);
}

} // namespace Ostrane::Kavi7::Editing
