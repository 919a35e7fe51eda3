#include "engine/physics/detail/SphereMeshTouch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/detail/MeshShape.h"

namespace Engine::detail {

namespace {

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Point operator-(const Point& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point operator+(const Point& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point operator*(double s) const { return {x * s, y * s, z * s}; }
    [[nodiscard]] double Dot(const Point& o) const { return x * o.x + y * o.y + z * o.z; }
    [[nodiscard]] Point Cross(const Point& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    [[nodiscard]] double Largest() const { return std::max({std::abs(x), std::abs(y), std::abs(z)}); }
};

Point FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Squared distance from p to the segment ab.
double SegmentDistanceSquared(const Point& a, const Point& b, const Point& p) {
    const Point ab = b - a;
    const double length2 = ab.Dot(ab);
    double t = length2 > 0.0 ? (p - a).Dot(ab) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const Point offset = p - (a + ab * t);
    return offset.Dot(offset);
}

// Far above the square of float epsilon, below which Bullet's sphere-triangle test skips a triangle.
constexpr double MinSolidArea2 = 1e-10;

// What one triangle says of the sphere.
struct TriangleView {
    double distance = 0.0;     // from the centre to the triangle, never more than the true distance
    double edgeDistance = 0.0; // from the centre to the nearest edge, never less than the true distance
    bool clearlyOver = false;  // the centre lies over the inside, farther than the margin from every edge
    bool clearlySolid = false; // far from flat by any rounding, for Bullet as for us
    double planeDistance = 0.0;
    bool degenerate = false;
};

TriangleView View(const std::array<Point, 3>& v, const Point& c, double margin) {
    TriangleView view;
    const Point normal = (v[1] - v[0]).Cross(v[2] - v[0]);
    const double area2 = normal.Dot(normal);
    double longest2 = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Point edge = v[(i + 1) % 3] - v[i];
        longest2 = std::max(longest2, edge.Dot(edge));
    }
    double nearest2 = std::min({SegmentDistanceSquared(v[0], v[1], c), SegmentDistanceSquared(v[1], v[2], c),
                                SegmentDistanceSquared(v[2], v[0], c)});
    // Bullet skips nearly flat triangles or not by its own rounding; their edges still rule out.
    view.degenerate = !(area2 > 1e-10 * longest2 * longest2);
    // Bullet's own flatness test is absolute, on the float cross product's square.
    view.clearlySolid = !view.degenerate && area2 > MinSolidArea2;
    view.edgeDistance = std::sqrt(nearest2);
    if (!view.degenerate) {
        const Point unit = normal * (1.0 / std::sqrt(area2));
        view.planeDistance = std::abs((c - v[0]).Dot(unit));
        int inside = 0;
        int clearly = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const Point edge = v[(i + 1) % 3] - v[i];
            // How far the centre's foot lies inside the triangle from this edge (the normal's winding
            // makes inside positive).
            const double side = unit.Cross(edge).Dot(c - v[i]) / std::sqrt(edge.Dot(edge));
            inside += side > -margin ? 1 : 0;
            clearly += side > margin ? 1 : 0;
        }
        view.clearlyOver = clearly == 3;
        if (inside == 3) {
            nearest2 = std::min(nearest2, view.planeDistance * view.planeDistance);
        }
    }
    view.distance = std::sqrt(nearest2);
    return view;
}

} // namespace

SphereMeshTouch SphereMeshTest::Decide(const MeshShape& mesh, const btTransform& pose, const btVector3& scale,
                                       const btVector3& center, btScalar radius) {
    const std::size_t triangles = mesh.indices.size() / 3;
    if (triangles == 0 || triangles > static_cast<std::size_t>(MaxTriangles)) {
        return SphereMeshTouch::Unsure;
    }
    // Where Bullet puts the sphere: in the mesh object's frame, over the scaled vertices.
    const Point c = FromBullet(pose.invXform(center));
    const Point s = FromBullet(scale);
    const double r = radius;
    double reach = c.Largest() + FromBullet(pose.getOrigin()).Largest() + r;
    Point low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Point high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Vector3& vertex : mesh.vertices) {
        const Point scaled{vertex.x * s.x, vertex.y * s.y, vertex.z * s.z};
        reach = std::max(reach, scaled.Largest());
        low = {std::min(low.x, scaled.x), std::min(low.y, scaled.y), std::min(low.z, scaled.z)};
        high = {std::max(high.x, scaled.x), std::max(high.y, scaled.y), std::max(high.z, scaled.z)};
    }
    // Far above the float rounding of coordinates of that size on either side.
    const double margin = 1e-3 + 1e-5 * reach;
    // Every triangle lies in the vertices' box, so a sphere clear of the box is clear of them all.
    const Point outside{std::max({low.x - c.x, 0.0, c.x - high.x}), std::max({low.y - c.y, 0.0, c.y - high.y}),
                        std::max({low.z - c.z, 0.0, c.z - high.z})};
    if (outside.Dot(outside) > (r + margin) * (r + margin)) {
        return SphereMeshTouch::Apart;
    }
    std::array<Point, 3> v;
    bool unsure = false;
    for (std::size_t t = 0; t < triangles; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            const int index = mesh.indices[3 * t + k];
            if (index < 0 || static_cast<std::size_t>(index) >= mesh.vertices.size()) {
                return SphereMeshTouch::Unsure;
            }
            const Vector3 vertex = mesh.vertices[static_cast<std::size_t>(index)];
            v[k] = {vertex.x * s.x, vertex.y * s.y, vertex.z * s.z};
        }
        const TriangleView view = View(v, c, margin);
        if (!view.degenerate && view.clearlyOver && view.planeDistance < r - margin) {
            return SphereMeshTouch::Touching;
        }
        // An edge well inside the sphere: Bullet's test finds its contact there, or over the face, nearer.
        if (view.clearlySolid && view.edgeDistance < r - margin) {
            return SphereMeshTouch::Touching;
        }
        unsure = unsure || view.distance <= r + margin;
    }
    return unsure ? SphereMeshTouch::Unsure : SphereMeshTouch::Apart;
}

} // namespace Engine::detail
