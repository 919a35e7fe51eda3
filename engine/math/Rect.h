#pragma once

#include <string>

#include "engine/math/Vector2.h"

namespace Engine {

// A 2-D rectangle from (x, y) with width and height; y grows upwards. Negative sizes are allowed and
// only the allowInverse overloads treat them as flipped.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static const Rect zero;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    [[nodiscard]] static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    [[nodiscard]] constexpr float xMin() const { return x; }
    [[nodiscard]] constexpr float yMin() const { return y; }
    [[nodiscard]] constexpr float xMax() const { return x + width; }
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    // Moving an edge keeps the opposite edge in place.
    void SetXMin(float value);
    void SetYMin(float value);
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }

    [[nodiscard]] constexpr Vector2 position() const { return {x, y}; }
    void SetPosition(Vector2 value) {
        x = value.x;
        y = value.y;
    }
    [[nodiscard]] constexpr Vector2 size() const { return {width, height}; }
    void SetSize(Vector2 value) {
        width = value.x;
        height = value.y;
    }
    [[nodiscard]] constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // Keeps the size.
    void SetCenter(Vector2 value) {
        x = value.x - width / 2.0f;
        y = value.y - height / 2.0f;
    }
    [[nodiscard]] constexpr Vector2 min() const { return {xMin(), yMin()}; }
    [[nodiscard]] constexpr Vector2 max() const { return {xMax(), yMax()}; }
    void SetMin(Vector2 value) {
        SetXMin(value.x);
        SetYMin(value.y);
    }
    void SetMax(Vector2 value) {
        SetXMax(value.x);
        SetYMax(value.y);
    }

    // Min edges inclusive, max edges exclusive.
    [[nodiscard]] bool Contains(Vector2 point) const;
    [[nodiscard]] bool Contains(Vector2 point, bool allowInverse) const;
    // True when the interiors overlap (touching edges do not count).
    [[nodiscard]] bool Overlaps(const Rect& other) const;
    [[nodiscard]] bool Overlaps(const Rect& other, bool allowInverse) const;

    // (0, 0) is the min corner and (1, 1) the max corner; coordinates are clamped to [0, 1].
    [[nodiscard]] static Vector2 NormalizedToPoint(const Rect& rect, Vector2 normalizedCoordinates);
    // The inverse, also clamped to [0, 1].
    [[nodiscard]] static Vector2 PointToNormalized(const Rect& rect, Vector2 point);

    // "(x:0.00, y:0.00, width:1.00, height:1.00)"
    [[nodiscard]] std::string ToString() const;

    // Exact component comparison (unlike the vectors' approximate ==).
    [[nodiscard]] friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace Engine
