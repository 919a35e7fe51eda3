#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/HookToken.h"

namespace Engine {

class Material;
class Mesh;

// A ribbon behind a moving object. After all of a frame's movement (last in the PostLateUpdate phase), while
// emitting and active, the object's world position becomes a new point when it is at least
// minVertexDistance from the newest point (the first point is always taken). Points older than `time`
// seconds (scaled time) are dropped each frame, emitting or not. The ribbon runs from the newest point
// (start width and colour) to the oldest (end width and colour), widened sideways as seen from the
// camera, and ends at the object's current position while it emits.
class TrailRenderer final : public Renderer {
public:
    TrailRenderer();
    ~TrailRenderer() override;

    [[nodiscard]] bool emitting() const { return emittingFlag; }
    void SetEmitting(bool value) { emittingFlag = value; }
    // Lifetime of a point in seconds.
    [[nodiscard]] float time() const { return pointLifetime; }
    void SetTime(float seconds) { pointLifetime = seconds; }
    [[nodiscard]] float minVertexDistance() const { return minDistance; }
    void SetMinVertexDistance(float distance) { minDistance = distance; }
    [[nodiscard]] float startWidth() const { return widthStart; }
    void SetStartWidth(float width) { widthStart = width; }
    [[nodiscard]] float endWidth() const { return widthEnd; }
    void SetEndWidth(float width) { widthEnd = width; }
    [[nodiscard]] float widthMultiplier() const { return widthScale; }
    void SetWidthMultiplier(float value) { widthScale = value; }
    [[nodiscard]] Color startColor() const { return colorStart; }
    void SetStartColor(Color value) { colorStart = value; }
    [[nodiscard]] Color endColor() const { return colorEnd; }
    void SetEndColor(Color value) { colorEnd = value; }

    // Drops every point; the trail starts again from the next position.
    void Clear();
    [[nodiscard]] int positionCount() const { return static_cast<int>(points.size()); }
    // Point `index` (0 = oldest). Throws IndexOutOfRangeException outside [0, positionCount).
    [[nodiscard]] Vector3 GetPosition(int index) const;

    // One frame of dt seconds: expire, then sample the position (the frame hook calls it).
    void Step(float dt);

    // The ribbon's geometry as it would be drawn now: two vertices per point, oldest first; the normal
    // holds the point's direction along the trail × half width × side (±1).
    [[nodiscard]] const Mesh* BuildMesh();

    [[nodiscard]] Bounds localBounds() const override;
    void Collect(DrawList& list) override;
    // Copies the settings, not the points.
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    struct Point {
        Vector3 position;
        double birth = 0.0;
    };

    void OnFrame();
    [[nodiscard]] float WidthAt(float along) const;

    bool emittingFlag = true;
    float pointLifetime = 5.0f;
    float minDistance = 0.1f;
    float widthStart = 1.0f;
    float widthEnd = 1.0f;
    float widthScale = 1.0f;
    Color colorStart = Color(1, 1, 1, 1);
    Color colorEnd = Color(1, 1, 1, 1);
    std::deque<Point> points;
    double clock = 0.0;
    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<Material> drawMaterial;
    std::vector<Vector3> line;
    std::vector<Vector3> positions;
    std::vector<Vector3> sides;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> indices;
    HookToken frameHook;
};

} // namespace Engine
