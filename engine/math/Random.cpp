#include "engine/math/Random.h"

#include <random>

namespace Engine {

RandomGenerator& Random::Generator() {
    // Launch seed from the library's entropy source: unseeded runs differ, as on the platform.
    static RandomGenerator generator(static_cast<int>(std::random_device{}()));
    return generator;
}

} // namespace Engine
