#pragma once

#include <vector>

#include "Ostrane.Kavi7/editing/CityCommand.h"
#include "engine/core/Guid.h"
#include "engine/core/OrderedMap.h"
#include "engine/di/Inject.h"
#include "engine/di/PlaceholderFactory.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::Editing {

// One position of a brush stroke with the radius the brush had there. The radius travels with each
// position because the player may halve the brush mid-stroke: undo and redo must reach exactly as far
// as the live stroke did.
struct StrokePoint {
    Engine::Vector3 position;
    float radius = 0.0f;
    bool operator==(const StrokePoint&) const = default;
};

// The positions of one brush stroke by what they lie on: Guid::Empty for the ground, else the building's
// identifier. Walked in the order each target was first touched.
using PositionsById = Engine::OrderedMap<Engine::Guid, std::vector<StrokePoint>>;

// A paint stroke: fills around its positions. The first run animates over 1 s, repeats over 0.3 s.
class PaintPositionsCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PositionsById, PaintPositionsCommand> {};

    PaintPositionsCommand(ICityEditor& city, PositionsById positions);
    void Execute() override;
    void Undo() override;

private:
    PositionsById positions;
};

// An erase stroke: clears around its positions.
class ErasePositionsCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PositionsById, ErasePositionsCommand> {};

    ErasePositionsCommand(ICityEditor& city, PositionsById positions);
    void Execute() override;
    void Undo() override;

private:
    PositionsById positions;
};

} // namespace Ostrane::Kavi7::Editing
