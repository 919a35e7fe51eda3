/*
 * Holds the integer 3-D vector's operations that need the complete Vector2Int type, error
 * reporting or text. magnitude() and Distance work in double, so they do not wrap as
 * sqrMagnitude() does, and narrow to float as the last step. Division stops at the first component
 * whose check fails and returns no partial vector.
 */
#include "engine/math/Vector3Int.h"

#include <cmath>

#include "engine/math/Vector2Int.h"
#include "engine/math/detail/IndexError.h"
#include "engine/math/detail/IntVectorOps.h"

namespace Engine {

Vector3Int::operator Vector2Int() const {
    return {x, y};
}

int Vector3Int::operator[](int index) const {
    // The cast lets both overloads share one switch; this one returns a copy, so the const object
    // is not written.
    return const_cast<Vector3Int&>(*this)[index];
}

int& Vector3Int::operator[](int index) {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        detail::ThrowIndexOutOfRange("Vector3Int", index, 3);
    }
}

float Vector3Int::magnitude() const {
    // In double: the squared length of large coordinates does not fit in an int.
    const double dx = x;
    const double dy = y;
    const double dz = z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void Vector3Int::Clamp(Vector3Int min, Vector3Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
    z = Mathf::Clamp(z, min.z, max.z);
}

std::string Vector3Int::ToString() const {
    std::string out = "(";
    out += std::to_string(x);
    out += ", ";
    out += std::to_string(y);
    out += ", ";
    out += std::to_string(z);
    out += ')';
    return out;
}

float Vector3Int::Distance(Vector3Int a, Vector3Int b) {
    // Opposite extremes differ by up to 4294967295, which double holds exactly but int cannot.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

Vector3Int operator/(Vector3Int a, int divisor) {
    // For example, (7, -7, 1) / 2 gives (3, -3, 0).
    return {detail::CheckedDivide(a.x, divisor, "Vector3Int"), detail::CheckedDivide(a.y, divisor, "Vector3Int"),
            detail::CheckedDivide(a.z, divisor, "Vector3Int")};
}

} // namespace Engine
