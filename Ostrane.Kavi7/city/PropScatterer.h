#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Ostran.Core/records/IWeighted.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

// One kind of decorative prop; every entry has the same chance.
class PropEntry : public Ostran::Core::IWeighted {
public:
    std::shared_ptr<Engine::Prefab> prefab;

    [[nodiscard]] float Weight(float factor) override;
};

struct PropScatterSettings {
    Engine::Ref<Engine::Transform> parent; // centre of the scatter and parent of the props
    std::vector<PropEntry> entries;        // at least one whenever the count can be above zero
    int lowestCount = 0;
    int countLimit = 0; // the count stays below it, unless it equals the lowest count
    Engine::Vector2 radiusRange;
    Engine::Vector2 verticalScaleRange;
    Engine::Vector2 firstHorizontalScaleRange;
    Engine::Vector2 secondHorizontalScaleRange;
};

// Places decorative props around a centre at session start. The layout depends only on the seed, and
// prop i only on seed + i, so a session name always gives the same scenery. The props are plain static
// scene objects, never saved. Leaves the engine's generator in the state after the last prop.
class PropScatterer final : public App::LoggingServiceBase {
public:
    explicit PropScatterer(PropScatterSettings settings);
    ~PropScatterer() override;
    PropScatterer(const PropScatterer&) = delete;
    PropScatterer& operator=(const PropScatterer&) = delete;

    void Init(int seed);
    void Scatter(int seed);
    // Throws Engine::InvalidOperationException when there are no entries.
    Engine::GameObject* SpawnProp(int seed);
    // Destroys the props and scatters anew from base seed + the number of regenerations.
    void Regenerate();

    // The props placed so far; entries are null once their object was destroyed elsewhere.
    [[nodiscard]] const std::vector<Engine::Ref<Engine::GameObject>>& props() const { return placed; }

private:
    PropScatterSettings config;
    Engine::Vector3 origin;
    std::vector<Engine::Ref<Engine::GameObject>> placed;
    int baseSeed = 0;
    int regenerations = 0;
};

} // namespace Ostrane::Kavi7::City
