/*
 * Implements edge moves, hit tests, coordinate mapping and text output for a rectangle stored as a
 * corner and a size. Edges are derived from those four fields, so a negative size puts xMax or
 * yMax below its min counterpart.
 */
#include "engine/math/Rect.h"

#include "engine/math/Mathf.h"
#include "engine/math/detail/Format.h"

namespace Engine {
namespace {

// The same area with non-negative width and height.
Rect Normalized(const Rect& r) {
    // x = 3 with width -2 has edges 3 and 1, and becomes x = 1 with width 2.
    return Rect::MinMaxRect(Mathf::Min(r.xMin(), r.xMax()), Mathf::Min(r.yMin(), r.yMax()),
                            Mathf::Max(r.xMin(), r.xMax()), Mathf::Max(r.yMin(), r.yMax()));
}

} // namespace

void Rect::SetXMin(float value) {
    // Read before x changes, since xMax() depends on x. Moving past the old maximum makes the
    // width negative.
    const float oldMax = xMax();
    x = value;
    width = oldMax - x;
}

void Rect::SetYMin(float value) {
    const float oldMax = yMax();
    y = value;
    height = oldMax - y;
}

bool Rect::Contains(Vector2 point) const {
    // With a negative size no point can satisfy both comparisons, so the result is false.
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    if (!allowInverse) {
        return Contains(point);
    }
    // The edge at x stays inclusive when flipped: x = 3 with width -2 contains 3 but not 1. Going
    // through Normalized would reverse that.
    const bool insideX = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
                         (width >= 0.0f && point.x >= xMin() && point.x < xMax());
    const bool insideY = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
                         (height >= 0.0f && point.y >= yMin() && point.y < yMax());
    return insideX && insideY;
}

bool Rect::Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) {
        return Overlaps(other);
    }
    // Overlap ignores edges that merely touch, so normalising both rectangles loses nothing here.
    return Normalized(*this).Overlaps(Normalized(other));
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, Vector2 normalizedCoordinates) {
    return {Mathf::Lerp(rect.xMin(), rect.xMax(), normalizedCoordinates.x),
            Mathf::Lerp(rect.yMin(), rect.yMax(), normalizedCoordinates.y)};
}

Vector2 Rect::PointToNormalized(const Rect& rect, Vector2 point) {
    return {Mathf::InverseLerp(rect.xMin(), rect.xMax(), point.x),
            Mathf::InverseLerp(rect.yMin(), rect.yMax(), point.y)};
}

std::string Rect::ToString() const {
    std::string out = "(x:";
    detail::AppendFixed(out, x, 2);
    out += ", y:";
    detail::AppendFixed(out, y, 2);
    out += ", width:";
    detail::AppendFixed(out, width, 2);
    out += ", height:";
    detail::AppendFixed(out, height, 2);
    return out + ")";
}

} // namespace Engine
