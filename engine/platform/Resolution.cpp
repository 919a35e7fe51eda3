#include "engine/platform/Resolution.h"

#include <cmath>

namespace Engine {

int RefreshRate::RoundedHertz() const {
    // The default rounding mode rounds ties to the even neighbour; the game never changes it.
    return static_cast<int>(std::nearbyint(value()));
}

} // namespace Engine
