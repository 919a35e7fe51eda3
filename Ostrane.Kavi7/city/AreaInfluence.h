#pragma once

#include <optional>
#include <vector>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/city/SpatialGrid.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class Building;
class GridCell;

// Spreads its building's cell style over the cells around it: full strength at the building, falling
// off linearly to nothing at the radius, plus a share per level of the building. Follows the building's
// moves and height changes and withdraws from the cells it no longer reaches. Main thread only.
class AreaInfluence : public Engine::Behaviour, public IBuildingChild {
public:
    struct Settings {
        float strength = 1.f;    // weight at the building
        float radius = 3.f;      // in grid units
        float levelFactor = 0.f; // weight added per level of the building
    };

    void Setup(Building& building) override;
    void OnPlaced(bool instant) override { Apply(instant); }
    void OnRemoved(bool instant) override;

    // At the building's current position.
    void Apply(bool instant);
    // Sets the weight of every cell within the radius of the point (a weight of 0 or less withdraws)
    // and withdraws from the cells of the last application that are out of reach now.
    void ApplyAt(Engine::Vector3 point, bool instant);
    // The weight at distance d for the building's current level.
    [[nodiscard]] float WeightAt(float distance) const;

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = value; }
    // The cells the last application reached.
    [[nodiscard]] const std::vector<Engine::Ref<GridCell>>& cells() const { return reached; }

private:
    void Unsubscribe();
    [[nodiscard]] float WeightAt(float distance, float level) const;
    // Whether applying at the point now gives every cell exactly what the last application gave it while
    // the world defers the cells' refreshes, so it would change nothing.
    [[nodiscard]] bool RepeatsLastDeferred(Engine::Vector3 point, float level, bool instant, bool deferring) const;

    // What the last application was made with.
    struct Applied {
        Engine::Vector3 point;
        float level = 0.f;
        Settings settings;
        bool instant = false;
        bool deferred = false;
    };

    Settings config;
    Engine::Ref<Building> owner;
    std::vector<Engine::Ref<GridCell>> reached;
    std::vector<Engine::Ref<GridCell>> next;      // reused by every application
    std::vector<SpatialGrid<GridCell>::Hit> hits; // the query's result, taken out of its shared buffer
    std::optional<Applied> last;
    Engine::EventToken movedToken;
    Engine::EventToken heightToken;
};

} // namespace Ostrane::Kavi7::City
