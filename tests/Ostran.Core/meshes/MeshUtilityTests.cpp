/*
 * Runs MeshUtility's Prepare on a small mesh held by a MeshFilter and inspects the result through
 * the test's own pointer to that mesh, so the change has to happen in place. Prepare gives each
 * triangle corner a vertex of its own and colours the corners red, green and blue in turn. The
 * filter must be on the object and hold its mesh before Prepare runs. Engine state is reset around
 * each test.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/meshes/MeshUtility.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Color32.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Ostran::Core {
namespace {

using Engine::Vector2;
using Engine::Vector3;

class MeshUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Lifecycle::ResetAll(); }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    // A quad of 4 shared vertices drawn as 4 triangles (12 indices).
    static std::shared_ptr<Engine::Mesh> Quad(bool withNormals) {
        auto mesh = std::make_shared<Engine::Mesh>();
        const std::vector<Vector3> positions{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        mesh->SetVertices(positions);
        if (withNormals) {
            const std::vector<Vector3> normals(4, Vector3::back);
            mesh->SetNormals(normals);
        }
        const std::vector<Vector2> uvs{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->SetUVs(uvs);
        // The last two triangles are the first two with reversed winding, so each vertex is used
        // by several triangles.
        const std::vector<int> triangles{0, 1, 2, 2, 3, 0, 0, 2, 1, 3, 2, 0};
        mesh->SetTriangles(triangles);
        return mesh;
    }
};

TEST_F(MeshUtilityTest, UnweldsEveryTriangleAndColoursItsCorners) {
    auto mesh = Quad(true);
    Engine::GameObject* object = Engine::GameObject::Create("wire");
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    object->AddComponent<MeshUtility>()->Prepare();
    ASSERT_EQ(mesh->vertexCount(), 12);
    const std::vector<int> triangles = mesh->triangles();
    // Prepare replaces the mesh's index list with 0 to 11, so the old one is repeated here to look
    // up the expected corners. Vertex 4, for example, was index 3 and must lie at {1, 0, 0}.
    const std::vector<int> original{0, 1, 2, 2, 3, 0, 0, 2, 1, 3, 2, 0};
    const std::vector<Vector3> corners{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(triangles[static_cast<std::size_t>(i)], i);
        EXPECT_TRUE(mesh->vertices()[static_cast<std::size_t>(i)] ==
                    corners[static_cast<std::size_t>(original[static_cast<std::size_t>(i)])]);
        const Engine::Color32 expected = i % 3 == 0   ? Engine::Color32{255, 0, 0, 255}
                                         : i % 3 == 1 ? Engine::Color32{0, 255, 0, 255}
                                                      : Engine::Color32{0, 0, 255, 255};
        EXPECT_TRUE(Engine::Color32(mesh->colors()[static_cast<std::size_t>(i)]) == expected);
    }
    EXPECT_EQ(mesh->uv().size(), 12u);
}

TEST_F(MeshUtilityTest, MeshWithoutNormalsFailsAndStaysAsItWas) {
    auto mesh = Quad(false);
    Engine::GameObject* object = Engine::GameObject::Create("wire");
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    EXPECT_THROW(object->AddComponent<MeshUtility>()->Prepare(), Engine::IndexOutOfRangeException);
    // The failure must come before anything is written back: 4 vertices remain, not 12.
    EXPECT_EQ(mesh->vertexCount(), 4);
}

} // namespace
} // namespace Ostran::Core
