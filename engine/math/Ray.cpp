/*
 * Formats a ray as text from its origin and stored direction.
 */
#include "engine/math/Ray.h"

namespace Engine {

std::string Ray::ToString() const {
    return "Origin: " + origin.ToString() + ", Dir: " + dir.ToString();
}

} // namespace Engine
