/*
 * Gives physics tests a clean world and short builders for colliders, and compares vectors within
 * a tolerance. The builders go through one placing helper, add the collider to the new object and
 * then set its shape, returning a reference that holds until the object is destroyed. The mesh
 * builders produce shapes whose winding is checked against the wanted normal, because mesh hits
 * depend on which side a triangle faces.
 */
#pragma once

#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace Engine::Tests {

// Starts and ends each test with no scenes, the built-in layer names and triggers found by queries.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Scenes, layer names and the trigger setting are global, so a test that builds several worlds
    // in turn can also call this between rounds.
    static void Reset() {
        Lifecycle::ResetAll();
        LayerMask::ResetLayerNames();
        Physics::SetQueriesHitTriggers(true);
    }

    static GameObject& Place(const std::string& name, Vector3 position, Quaternion rotation = Quaternion::identity,
                             Vector3 scale = Vector3::one) {
        GameObject& object = *GameObject::Create(name);
        object.transform().SetPositionAndRotation(position, rotation);
        object.transform().SetLocalScale(scale);
        return object;
    }

    static BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one) {
        auto* box = Place(name, position).AddComponent<BoxCollider>();
        box->SetSize(size);
        return *box;
    }

    static SphereCollider& Sphere(const std::string& name, Vector3 position, float radius = 0.5f) {
        auto* sphere = Place(name, position).AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        return *sphere;
    }

    // A closed unit cube around the origin whose triangles face outwards.
    static std::shared_ptr<Mesh> Cube() {
        // Corners are not shared between faces: 6 faces give 24 vertices and 12 triangles, so
        // valid triangle indices run from 0 to 11.
        auto mesh = std::make_shared<Mesh>("Cube");
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        const std::array<Vector3, 6> normals{Vector3::right, Vector3::left,    Vector3::up,
                                             Vector3::down,  Vector3::forward, Vector3::back};
        for (const Vector3 n : normals) {
            // Two axes across the face, ordered so that the corners run with the winding rule.
            const Vector3 u = std::abs(n.y) > 0.5f ? Vector3::right : Vector3::up;
            // For n = right, u is up and v is forward. The corners then step along u first and v
            // second, and u x v points back along n.
            const Vector3 v = Vector3::Cross(n, u);
            const int base = static_cast<int>(vertices.size());
            const Vector3 center = n * 0.5f;
            for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                vertices.push_back(center + u * (0.5f * a) + v * (0.5f * b));
            }
            // The cross product of two edges shows which way the corner order faces; if it pointed
            // inwards, the second index order below would swap two corners of each triangle.
            const bool outward =
                Vector3::Dot(Vector3::Cross(vertices[base + 1] - vertices[base], vertices[base + 2] - vertices[base]),
                             n) > 0.0f;
            for (const int corner : outward ? std::array{0, 1, 2, 0, 2, 3} : std::array{0, 2, 1, 0, 3, 2}) {
                indices.push_back(base + corner);
            }
        }
        mesh->SetVertices(vertices);
        mesh->SetTriangles(indices);
        return mesh;
    }

    // One square of side 2 in the x-z plane at y = 0, its front facing +y.
    static std::shared_ptr<Mesh> Floor() {
        auto mesh = std::make_shared<Mesh>("Floor");
        const std::vector<Vector3> vertices{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        std::vector<int> indices{0, 2, 1, 0, 3, 2};
        // Tests the order 0, 2, 1 used above: (2, 0, 2) x (2, 0, 0) = (0, 4, 0), which points up,
        // so those indices stay.
        if (Vector3::Dot(Vector3::Cross(vertices[2] - vertices[0], vertices[1] - vertices[0]), Vector3::up) < 0.0f) {
            indices = {0, 1, 2, 0, 2, 3};
        }
        mesh->SetVertices(vertices);
        mesh->SetTriangles(indices);
        return mesh;
    }

    // Scale comes before rotation here, the reverse of Place, so check the order when passing
    // both.
    static MeshCollider& MeshAt(const std::string& name, std::shared_ptr<Mesh> mesh, Vector3 position,
                                Vector3 scale = Vector3::one, Quaternion rotation = Quaternion::identity) {
        auto* collider = Place(name, position, rotation, scale).AddComponent<MeshCollider>();
        collider->SetSharedMesh(std::move(mesh));
        return *collider;
    }
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace Engine::Tests
