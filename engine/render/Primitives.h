#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace Engine {

enum class PrimitiveType { Sphere, Cylinder, Cube, Plane, Quad, Prism };

// Generated meshes for content, centred on the origin, with normals, uvs and bounds:
// Cube 1x1x1; Plane 10x10 on XZ facing +Y (10x10 cells); Quad 1x1 on XY facing -Z; Sphere radius 0.5;
// Cylinder radius 0.5, height 2 along Y; Prism a triangular prism, base radius 0.5, height 1 along Y.
class Primitives {
public:
    [[nodiscard]] static std::unique_ptr<Mesh> Create(PrimitiveType type);
    // One mesh per type shared by everyone for the whole run; never modify it.
    [[nodiscard]] static Mesh* Shared(PrimitiveType type);

    [[nodiscard]] static std::unique_ptr<Mesh> Box(Vector3 size);
    [[nodiscard]] static std::unique_ptr<Mesh> Plane(float width, float depth, int cellsX, int cellsZ);
    [[nodiscard]] static std::unique_ptr<Mesh> Sphere(float radius, int longitudeSegments, int latitudeSegments);
    [[nodiscard]] static std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments);
    [[nodiscard]] static std::unique_ptr<Mesh> Prism(float radius, float height, int sides);
};

} // namespace Engine
