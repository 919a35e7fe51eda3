#pragma once

namespace Ostran::Core {

// An entry of a weighted random pick. Weight(factor) answers one fresh uniform draw in [0, 1] from the
// engine's global generator times the entry's own weight times the factor (an entry without a weight of
// its own multiplies by the factor alone). Every call draws exactly once.
class IWeighted {
public:
    virtual ~IWeighted() = default;
    [[nodiscard]] virtual float Weight(float factor) = 0;
};

} // namespace Ostran::Core
