#pragma once

#include "Ostrane.Kavi7/city/FadingPart.h"

namespace Ostrane::Kavi7::City {

// A fading piece without a material of its own: fades in from wherever its value stands.
class FadingPartB final : public FadingPart {
public:
    // As every piece, then starts at value 0 with its visual hidden.
    void Init(Building& building, RadiusEffectHost& host, bool instant) override;
    void FadeIn(bool instant, float durationScale) override;
};

} // namespace Ostrane::Kavi7::City
