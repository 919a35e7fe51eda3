#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/HookToken.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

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
    // Everything a clone copies besides the renderer's materials (the points are not copied).
    struct Settings {
        bool emitting = true;
        float time = 5.0f;
        float minVertexDistance = 0.1f;
        float startWidth = 1.0f;
        float endWidth = 1.0f;
        float widthMultiplier = 1.0f;
        Color startColor = Color(1, 1, 1, 1);
        Color endColor = Color(1, 1, 1, 1);
    };

    TrailRenderer();
    ~TrailRenderer() override;

    [[nodiscard]] bool emitting() const { return settings.emitting; }
    void SetEmitting(bool value) { settings.emitting = value; }
    // Lifetime of a point in seconds.
    [[nodiscard]] float time() const { return settings.time; }
    void SetTime(float seconds) { settings.time = seconds; }
    [[nodiscard]] float minVertexDistance() const { return settings.minVertexDistance; }
    void SetMinVertexDistance(float distance) { settings.minVertexDistance = distance; }
    [[nodiscard]] float startWidth() const { return settings.startWidth; }
    void SetStartWidth(float width) { settings.startWidth = width; }
    [[nodiscard]] float endWidth() const { return settings.endWidth; }
    void SetEndWidth(float width) { settings.endWidth = width; }
    [[nodiscard]] float widthMultiplier() const { return settings.widthMultiplier; }
    void SetWidthMultiplier(float value) { settings.widthMultiplier = value; }
    [[nodiscard]] Color startColor() const { return settings.startColor; }
    void SetStartColor(Color value) { settings.startColor = value; }
    [[nodiscard]] Color endColor() const { return settings.endColor; }
    void SetEndColor(Color value) { settings.endColor = value; }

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

    Settings settings;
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
