/*
 * Generates box, plane, sphere, prism, cylinder and quad meshes. Shapes add vertices to a Builder
 * and join the returned indices into triangles, whose winding is settled by an outward direction
 * and not by the corner order. Finish turns the collected arrays into a Mesh. Create picks fixed
 * sizes for each type, and Shared keeps the results for reuse.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Engine {

namespace {

// Collects geometry; triangles are wound so that their front faces `outward`.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;

    // Returns the new vertex's index. Equal points are not merged, so faces can give one point
    // different normals and uvs.
    int Add(Vector3 p, Vector3 n, Vector2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<int>(positions.size()) - 1;
    }
    // For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) the cross product is (0, 0, 1); with outward
    // (0, 0, -1) the dot product is -1 and the order becomes a, c, b.
    void Triangle(int a, int b, int c, Vector3 outward) {
        const Vector3 pa = positions[static_cast<size_t>(a)];
        const Vector3 n =
            Vector3::Cross(positions[static_cast<size_t>(b)] - pa, positions[static_cast<size_t>(c)] - pa);
        if (Vector3::Dot(n, outward) < 0.0f) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners in order around the quad.
    void Quad(int a, int b, int c, int d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    std::unique_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_unique<Mesh>(name);
        // Vertices go in first because SetTriangles checks the indices against them; it also
        // computes the bounds.
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(uvs);
        mesh->SetTriangles(indices);
        return mesh;
    }
};

Vector3 Scaled(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

constexpr float Tau = 2.0f * std::numbers::pi_v<float>;

} // namespace

std::unique_ptr<Mesh> Primitives::Box(Vector3 size) {
    Builder b;
    const std::array<Vector3, 6> normals = {Vector3::right, Vector3::left,    Vector3::up,
                                            Vector3::down,  Vector3::forward, Vector3::back};
    // Each face gets four corners of its own, 24 in all, so that its normal stays flat up to the
    // edges. Up and down faces start from right, since Cross(up, n) is zero there and the face
    // would collapse to a point.
    for (const Vector3 n : normals) {
        // Two axes spanning the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3::right : Vector3::Cross(Vector3::up, n);
        const Vector3 v = Vector3::Cross(n, u);
        std::array<int, 4> corner{};
        const std::array<Vector2, 4> st = {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}};
        for (size_t i = 0; i < 4; ++i) {
            // A corner of the unit cube, before scaling: for n = right, u is (0, 0, -1) and v is
            // (0, 1, 0), so corner 0 is (0.5, -0.5, 0.5) with uv (0, 0).
            const Vector3 p = (n + u * st[i].x + v * st[i].y) * 0.5f;
            corner[i] = b.Add(Scaled(p, size), n, {(st[i].x + 1) * 0.5f, (st[i].y + 1) * 0.5f});
        }
        b.Quad(corner[0], corner[1], corner[2], corner[3], n);
    }
    return b.Finish("Cube");
}

std::unique_ptr<Mesh> Primitives::Plane(float width, float depth, int cellsX, int cellsZ) {
    Builder b;
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(cellsX);
            const float v = static_cast<float>(z) / static_cast<float>(cellsZ);
            b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vector3::up, {u, v});
        }
    }
    // With 10 cells across, row is 11, and the cell at x = 2, z = 1 has i = 13 and corners 13, 14,
    // 25 and 24.
    const int row = cellsX + 1;
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            const int i = z * row + x;
            b.Quad(i, i + 1, i + row + 1, i + row, Vector3::up);
        }
    }
    return b.Finish("Plane");
}

std::unique_ptr<Mesh> Primitives::Sphere(float radius, int longitudeSegments, int latitudeSegments) {
    Builder b;
    const int lon = std::max(3, longitudeSegments);
    const int lat = std::max(2, latitudeSegments);
    for (int y = 0; y <= lat; ++y) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(y) / static_cast<float>(lat);
        // The last column repeats the first one's positions with u = 1 instead of 0, so that the
        // texture does not run backwards across the seam.
        for (int x = 0; x <= lon; ++x) {
            const float azimuth = Tau * static_cast<float>(x) / static_cast<float>(lon);
            const Vector3 n{std::sin(polar) * std::cos(azimuth), -std::cos(polar), std::sin(polar) * std::sin(azimuth)};
            b.Add(n * radius, n,
                  {static_cast<float>(x) / static_cast<float>(lon), static_cast<float>(y) / static_cast<float>(lat)});
        }
    }
    const int row = lon + 1;
    for (int y = 0; y < lat; ++y) {
        for (int x = 0; x < lon; ++x) {
            const int i = y * row + x;
            // The sphere is centred on the origin, so the sum of two opposite corners points
            // outward.
            const Vector3 outward = b.positions[static_cast<size_t>(i + row + 1)] + b.positions[static_cast<size_t>(i)];
            // A pole row is one point repeated, so one of the two triangles in each cell there has
            // no area and is left out: 24 by 16 segments give 768 - 48 = 720 triangles.
            if (y != 0) {
                b.Triangle(i, i + 1, i + row + 1, outward);
            }
            if (y != lat - 1) {
                b.Triangle(i, i + row + 1, i + row, outward);
            }
        }
    }
    return b.Finish("Sphere");
}

std::unique_ptr<Mesh> Primitives::Prism(float radius, float height, int sides) {
    Builder b;
    sides = std::max(3, sides);
    const float half = height * 0.5f;
    for (int s = 0; s < sides; ++s) {
        const float a0 = Tau * static_cast<float>(s) / static_cast<float>(sides);
        const float a1 = Tau * static_cast<float>(s + 1) / static_cast<float>(sides);
        const Vector3 p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        const Vector3 p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        // Up to 8 sides, each side face has one flat normal; from 9 on, the normals follow the
        // radius at each edge, so that the sides shade as a round surface.
        const Vector3 n = sides > 8 ? Vector3::zero : (p0 + p1).normalized();
        const float u0 = static_cast<float>(s) / static_cast<float>(sides);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(sides);
        const Vector3 n0 = sides > 8 ? p0.normalized() : n;
        const Vector3 n1 = sides > 8 ? p1.normalized() : n;
        const int a = b.Add(p0 + Vector3::down * half, n0, {u0, 0});
        const int c = b.Add(p1 + Vector3::down * half, n1, {u1, 0});
        const int d = b.Add(p1 + Vector3::up * half, n1, {u1, 1});
        const int e = b.Add(p0 + Vector3::up * half, n0, {u0, 1});
        b.Quad(a, c, d, e, (p0 + p1).normalized());
    }
    for (const float sign : {1.0f, -1.0f}) {
        const Vector3 n = Vector3::up * sign;
        // Caps need vertices of their own because their normals differ from those of the sides.
        const int centre = b.Add(n * half, n, {0.5f, 0.5f});
        const int first = static_cast<int>(b.positions.size());
        for (int s = 0; s < sides; ++s) {
            const float a = Tau * static_cast<float>(s) / static_cast<float>(sides);
            b.Add({std::cos(a) * radius, sign * half, std::sin(a) * radius}, n,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The modulo closes the fan: with 3 sides the last triangle joins first + 2 back to first.
        for (int s = 0; s < sides; ++s) {
            b.Triangle(centre, first + s, first + (s + 1) % sides, n);
        }
    }
    return b.Finish("Prism");
}

std::unique_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    // At least 9 segments, so that Prism takes its smooth normals.
    auto mesh = Prism(radius, height, std::max(9, segments));
    mesh->SetName("Cylinder");
    return mesh;
}

std::unique_ptr<Mesh> Primitives::Create(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere:
        return Sphere(0.5f, 24, 16);
    case PrimitiveType::Cylinder:
        return Cylinder(0.5f, 2.0f, 24);
    case PrimitiveType::Cube:
        return Box(Vector3::one);
    case PrimitiveType::Plane:
        return Plane(10.0f, 10.0f, 10, 10);
    case PrimitiveType::Quad: {
        Builder b;
        const int a = b.Add({-0.5f, -0.5f, 0}, Vector3::back, {0, 0});
        const int c = b.Add({0.5f, -0.5f, 0}, Vector3::back, {1, 0});
        const int d = b.Add({0.5f, 0.5f, 0}, Vector3::back, {1, 1});
        const int e = b.Add({-0.5f, 0.5f, 0}, Vector3::back, {0, 1});
        b.Quad(a, c, d, e, Vector3::back);
        return b.Finish("Quad");
    }
    case PrimitiveType::Prism:
        return Prism(0.5f, 1.0f, 3);
    }
    return Box(Vector3::one);
}

// The mesh is made at the first request for its type and stays owned by this array, so callers
// must not delete it, and an edit to it shows wherever it is used.
Mesh* Primitives::Shared(PrimitiveType type) {
    static std::array<std::unique_ptr<Mesh>, 6> shared;
    auto& slot = shared[static_cast<size_t>(type)];
    if (!slot) {
        slot = Create(type);
    }
    return slot.get();
}

} // namespace Engine
