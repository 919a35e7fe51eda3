#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace Engine::detail {

struct MeshShape;

// What a sphere against a small triangle mesh answers without Bullet's narrow phase.
enum class SphereMeshTouch {
    Apart,    // Bullet finds no contact within touching distance
    Touching, // Bullet finds one
    Unsure,   // too close to call, or too many triangles: ask Bullet
};

// The sphere-vs-mesh contact test the overlap queries make, decided by plain geometry where the answer
// is clear by a margin far above the rounding of either side: apart when every triangle lies farther
// than the radius from the centre, touching when the centre lies over the inside of a triangle (well
// away from its edges) nearer than the radius to its plane, or when an edge of a triangle that is far
// from flat lies well inside the sphere, which Bullet's sphere-triangle test reports as a contact
// whatever the other triangles give. Everything near those limits, and meshes of more than
// MaxTriangles triangles, is left to Bullet. `pose` and `scale` are the mesh object's Bullet transform
// and scaled shape's scaling.
class SphereMeshTest {
public:
    static constexpr int MaxTriangles = 64;

    [[nodiscard]] static SphereMeshTouch Decide(const MeshShape& mesh, const btTransform& pose, const btVector3& scale,
                                                const btVector3& center, btScalar radius);
};

} // namespace Engine::detail
