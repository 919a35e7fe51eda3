/*
 * Holds the integer 2-D vector's operations that need the full Vector3Int type, checked division,
 * index errors or text. Lengths and distances are computed in double and narrowed to float at the
 * end. Division hands each component to a checked helper.
 */
#include "engine/math/Vector2Int.h"

#include <cmath>

#include "engine/math/Vector3Int.h"
#include "engine/math/detail/IndexError.h"
#include "engine/math/detail/IntVectorOps.h"

namespace Engine {

Vector2Int::operator Vector3Int() const {
    return {x, y, 0};
}

int Vector2Int::operator[](int index) const {
    return const_cast<Vector2Int&>(*this)[index];
}

int& Vector2Int::operator[](int index) {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        detail::ThrowIndexOutOfRange("Vector2Int", index, 2);
    }
}

float Vector2Int::magnitude() const {
    // In double: the squared length of large coordinates does not fit in an int.
    const double dx = x;
    const double dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

void Vector2Int::Clamp(Vector2Int min, Vector2Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
}

std::string Vector2Int::ToString() const {
    std::string out = "(";
    out += std::to_string(x);
    out += ", ";
    out += std::to_string(y);
    out += ')';
    return out;
}

float Vector2Int::Distance(Vector2Int a, Vector2Int b) {
    // Widening a.x first makes the subtraction run in double: 2147483647 minus -1 would overflow
    // an int, but gives 2147483648 here.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

Vector2Int operator/(Vector2Int a, int divisor) {
    // Both quotients are computed before anything is returned, so a failing component leaves no
    // half-divided vector.
    return {detail::CheckedDivide(a.x, divisor, "Vector2Int"), detail::CheckedDivide(a.y, divisor, "Vector2Int")};
}

} // namespace Engine
