#pragma once

namespace Ostran::Core {

class MathUtility {
public:
    // Greatest common divisor by Euclid's algorithm with truncating remainders: Gcd(a, 0) = a and a
    // negative input can give a negative result (Gcd(4, -6) = -2). Meant for positive sizes.
    [[nodiscard]] static constexpr int Gcd(int a, int b) {
        while (b != 0) {
            // The lowest int divided by -1 overflows; its remainder is 0 anyway.
            const int remainder = b == -1 ? 0 : a % b;
            a = b;
            b = remainder;
        }
        return a;
    }
};

} // namespace Ostran::Core
