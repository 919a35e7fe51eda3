/*
 * Checks the geometry of the built-in shapes and the rules Mesh keeps while it is edited. Shapes
 * are tested for winding, normals and bounds; meshes for index validation, sub-mesh ranges and
 * combining. Rejected edits must throw and leave the earlier contents in place.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace Engine {
namespace {

TEST(Primitives, TrianglesFaceTheirNormalsAndBoundsAreExact) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    for (const Case c : {Case{PrimitiveType::Cube, {1, 1, 1}}, Case{PrimitiveType::Plane, {10, 0, 10}},
                         Case{PrimitiveType::Quad, {1, 1, 0}}, Case{PrimitiveType::Sphere, {1, 1, 1}},
                         Case{PrimitiveType::Cylinder, {1, 2, 1}}, Case{PrimitiveType::Prism, {0.75f, 1, 0.866f}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto mesh = Primitives::Create(c.type);
        const std::vector<int> tris = mesh->triangles();
        ASSERT_FALSE(tris.empty());
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector3 a = mesh->vertices()[tris[i]];
            // The cross product points to the side from which the triangle is seen as front:
            // corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1). It is compared with the sum of the
            // corner normals, as on curved shapes a single one may lean away from the face. A
            // triangle without area gives 0 and fails too.
            const Vector3 face = Vector3::Cross(mesh->vertices()[tris[i + 1]] - a, mesh->vertices()[tris[i + 2]] - a);
            const Vector3 n = mesh->normals()[tris[i]] + mesh->normals()[tris[i + 1]] + mesh->normals()[tris[i + 2]];
            ASSERT_GT(Vector3::Dot(face, n), 0.0f) << "triangle " << i / 3 << " is wound backwards";
        }
        EXPECT_NEAR(mesh->bounds().size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(mesh->bounds().size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(mesh->bounds().size().z, c.size.z, 1e-3f);
        EXPECT_NEAR(mesh->bounds().center.y, 0.0f, 1e-4f);
    }
}

TEST(Mesh, RecalculateNormalsGivesFaceNormalsOfAFlatQuad) {
    auto quad = Primitives::Create(PrimitiveType::Quad);
    // The old normals are dropped first, so that the check cannot pass on the values the quad was
    // created with.
    quad->SetNormals({});
    quad->RecalculateNormals();
    for (const Vector3 n : quad->normals()) {
        EXPECT_EQ(n, Vector3::back);
    }
}

TEST(Mesh, BadIndicesAreRejectedAndLeaveTheMeshAsItWas) {
    Mesh mesh;
    const std::vector<Vector3> vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.SetVertices(vertices);
    const std::vector<int> good = {0, 1, 2};
    mesh.SetTriangles(good);
    // Three vertices allow indices 0 to 2, so 3 is out of range. The next call has an incomplete
    // triangle, and the last names sub-mesh 1 when only 0 exists.
    EXPECT_THROW(mesh.SetTriangles(std::vector<int>{0, 1, 3}), ArgumentException);
    EXPECT_THROW(mesh.SetTriangles(std::vector<int>{0, 1}), ArgumentException);
    EXPECT_THROW(mesh.SetTriangles(good, 1), IndexOutOfRangeException);
    EXPECT_EQ(mesh.triangles(), good);
    EXPECT_EQ(mesh.subMeshCount(), 1);
}

TEST(Mesh, SubMeshesKeepTheirOwnRanges) {
    auto mesh = Primitives::Create(PrimitiveType::Cube);
    mesh->SetSubMeshCount(3);
    const std::vector<int> first = {0, 1, 2};
    const std::vector<int> second = {4, 5, 6, 6, 7, 4};
    // Sub-mesh 2 is filled before 1, so it first starts right after the cube's 36 indices. Filling
    // sub-mesh 1 with 3 indices must then move its start to 39 without changing what it contains.
    mesh->SetTriangles(second, 2);
    mesh->SetTriangles(first, 1);
    EXPECT_EQ(mesh->GetTriangles(1), first);
    EXPECT_EQ(mesh->GetTriangles(2), second);
    EXPECT_EQ(mesh->GetSubMesh(2).indexStart, 36 + 3);
    // Dropping the last sub-mesh also drops its 6 indices, leaving 36 + 3.
    mesh->SetSubMeshCount(2);
    EXPECT_EQ(mesh->triangles().size(), 39u);
}

TEST(Mesh, CombineMeshesMovesPartsAndOffsetsTheirIndices) {
    auto cube = Primitives::Create(PrimitiveType::Cube);
    const CombineInstance parts[] = {
        {cube.get(), 0, Matrix4x4::Translate({-2, 0, 0})},
        {cube.get(), 0, Matrix4x4::TRS({2, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 3, 1})},
    };
    Mesh merged;
    merged.CombineMeshes(parts);
    EXPECT_EQ(merged.vertexCount(), 2 * cube->vertexCount());
    EXPECT_EQ(merged.subMeshCount(), 1);
    // The parts span x from -2.5 to -1.5 and from 1.5 to 2.5, and the second is stretched to a
    // height of 3, hence y from -1.5 to 1.5.
    EXPECT_EQ(merged.bounds().min(), Vector3(-2.5f, -1.5f, -0.5f));
    EXPECT_EQ(merged.bounds().max(), Vector3(2.5f, 1.5f, 0.5f));
    // Entry 36 is the first index of the second cube, moved up by the 24 vertices of the first.
    EXPECT_EQ(merged.triangles()[36], 24);
    // The uneven scale would change the length of transformed normals, so they have to be
    // normalised again.
    for (const Vector3 n : merged.normals()) {
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-5f);
    }
    Mesh separate;
    separate.CombineMeshes(parts, false);
    EXPECT_EQ(separate.subMeshCount(), 2);
    EXPECT_THROW(separate.CombineMeshes(std::vector<CombineInstance>{{nullptr}}), ArgumentException);
    EXPECT_THROW(separate.CombineMeshes(std::vector<CombineInstance>{{&separate}}), ArgumentException);
    EXPECT_EQ(separate.subMeshCount(), 2) << "a refused combine leaves the mesh as it was";
}

} // namespace
} // namespace Engine
