/*
 * Reduces, prints and hashes a width-to-height ratio.
 */
#include "Ostran.Core/records/AspectRatio.h"

#include "Ostran.Core/math/MathUtility.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

namespace Ostran::Core {

void AspectRatio::Reduce() {
    Engine::Debug::LogError("Reducing aspect ratio " + ToString() + "; ratios should be stored reduced.");
    // For 1920:1080 the divisor is 120, which leaves 16:9.
    const int divisor = MathUtility::Gcd(width, height);
    if (divisor == 0) {
        throw Engine::DivideByZeroException("The aspect ratio 0:0 cannot be reduced: its divisor is 0.");
    }
    width /= divisor;
    height /= divisor;
}

std::string AspectRatio::ToString() const {
    return std::to_string(width) + ":" + std::to_string(height);
}

std::size_t AspectRatio::GetHashCode() const {
    // Unsigned arithmetic wraps instead of overflowing. Scaling only the width makes order count:
    // 16:9 gives 6352 ^ 9 = 6361.
    return static_cast<std::size_t>(static_cast<unsigned>(width)) * 397u ^ static_cast<unsigned>(height);
}

} // namespace Ostran::Core
