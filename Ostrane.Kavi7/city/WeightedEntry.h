#pragma once

#include <string>

#include "Ostran.Core/records/IWeighted.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

// A weighted authored entry; the city model reads only its weight.
class WeightedEntry : public Ostran::Core::IWeighted {
public:
    std::string first;
    std::string second;
    float weight = 1.f;

    [[nodiscard]] float Weight(float factor) override { return Engine::Random::Range(0.f, 1.f) * weight * factor; }
};

} // namespace Ostrane::Kavi7::City
