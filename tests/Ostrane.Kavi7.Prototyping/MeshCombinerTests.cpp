/*
 * Checks the grid, indices and positions of a generated sphere, then a component that merges one
 * sphere per centre into a single mesh with normals facing inward. The builder is tested alone;
 * the component needs the sandbox fixture, because it does its work when a frame starts it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7.Prototyping/MeshCombiner.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7.Prototyping/SandboxFixture.h"

namespace Ostrane::Kavi7::Prototyping {
namespace {

using Engine::Vector3;

TEST(MeshCombiner, ASphereHasOneVertexPerGridPointAndTwoTrianglesPerQuad) {
    // Two segments give a grid of 3 × 3 = 9 points and 2 × 2 = 4 quads, each with two triangles,
    // so 4 × 6 = 24 indices.
    const auto sphere = MeshCombiner::BuildSphere({1, 2, 3}, 2.0f, 2);
    ASSERT_EQ(sphere->vertices().size(), 9u);
    const std::vector<int> triangles = sphere->triangles();
    ASSERT_EQ(triangles.size(), 24u);
    // The first quad (row 0, column 0): a = 0, b = 3; the last (row 1, column 1): a = 4, b = 7.
    EXPECT_EQ(std::vector<int>(triangles.begin(), triangles.begin() + 6), (std::vector<int>{0, 1, 3, 3, 1, 4}));
    // A quad is written a, a+1, b, b, a+1, b+1, where b lies one row of three points further on: 4
    // and 7 here.
    EXPECT_EQ(std::vector<int>(triangles.end() - 6, triangles.end()), (std::vector<int>{4, 5, 7, 7, 5, 8}));
    EXPECT_EQ(sphere->vertices()[0], Vector3(1, 4, 3)) << "row 0 is the top pole";
    EXPECT_EQ(sphere->vertices()[8], Vector3(1, 0, 3)) << "row n the bottom pole";
    // Vertex 4 is the middle of the grid, half way down and half way round.
    EXPECT_EQ(sphere->vertices()[4], Vector3(1, 2, 3) + Vector3(0, 0, -2)) << "u = 0.5 on the equator faces -z";
    EXPECT_THROW((void)MeshCombiner::BuildSphere({}, 1.0f, 0), Engine::ArgumentOutOfRangeException);
}

class MeshCombinerTest : public SandboxTest {};

TEST_F(MeshCombinerTest, CombinesASpherePerTransformSeenFromInside) {
    Engine::GameObject& object = *Engine::GameObject::Create("Dome");
    // Kept inactive until target, radius, segments and centres are set, so that the build does not
    // run on a half-filled component.
    object.SetActive(false);
    auto* combiner = object.AddComponent<MeshCombiner>();
    combiner->target = Engine::Ref<Engine::MeshFilter>(object.AddComponent<Engine::MeshFilter>());
    combiner->radius = 1.0f;
    combiner->segments = 4;
    for (const Vector3 at : {Vector3{0, 0, 0}, Vector3{5, 0, 0}}) {
        Engine::GameObject& centre = *Engine::GameObject::Create("Centre");
        centre.transform().SetPosition(at);
        combiner->centres.emplace_back(&centre.transform());
    }
    object.SetActive(true);
    Frame(); // Start builds it
    const Engine::Mesh* mesh = combiner->target->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    // Four segments give 5 × 5 = 25 vertices for each of the two spheres.
    ASSERT_EQ(mesh->vertices().size(), 50u);
    for (size_t i = 0; i < mesh->vertices().size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 centre = i < 25 ? Vector3{0, 0, 0} : Vector3{5, 0, 0};
        // The expected normal points from the vertex to its own centre; the first 25 vertices
        // belong to the sphere at the origin.
        const Vector3 inward = (centre - mesh->vertices()[i]).normalized();
        EXPECT_LT(Vector3::Distance(mesh->normals()[i], inward), 1e-5f);
    }
    // One sphere has 4 × 4 × 6 = 96 indices, so entry 96 is the second sphere's first: 0 moved up
    // by 25.
    EXPECT_EQ(mesh->triangles()[96], 25) << "the second sphere's indices follow the first's vertices";
}

} // namespace
} // namespace Ostrane::Kavi7::Prototyping
