/*
 * Times ray casts, sphere overlaps and collider moves through the engine's physics and through
 * Bullet directly, on two copies of one generated city. TheCity builds both copies on first use
 * and keeps them, so the benchmarks share the same buildings, rays and spheres and pay nothing for
 * setup inside their loops. Each loop runs the engine's half and then the Bullet half, and Report
 * turns the summed times into milliseconds and a ratio, with hit counts to show whether both sides
 * found the same. The move benchmark changes the shared city, so it must shift both copies alike.
 */
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

// The same city twice: once as engine mesh colliders, once as plain Bullet objects built the way a
// Bullet user would (one shared triangle tree per mesh, a scaled shape per object), so each benchmark
// can time the same queries through both and report our layer's cost as a ratio.
namespace Engine {
namespace {

constexpr int BuildingCount = 5000;
constexpr int MeshKinds = 20;
constexpr int QueryCount = 10000;
constexpr int MovedPerFrame = 100;
// Wide enough that buildings do not overlap: a base reaches at most 2 from its centre along each
// side, about 2.83 at a corner, and two such corners need 5.66.
constexpr float Spacing = 6.0f;
constexpr int Columns = 71; // 71 x 71 > 5000

// A closed box of 2 x 2 x 2 whose faces are split into a 4 x 4 grid: 192 triangles, facing outwards.
std::shared_ptr<Mesh> BuildingMesh(int kind) {
    // Every face gets its own 25 vertices, 150 in all, and none are shared across the edges.
    constexpr int Cells = 4;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // Each row holds a face's outward normal and the two directions that span the face.
    const Vector3 axes[6][3] = {
        {Vector3::right, Vector3::up, Vector3::forward}, {Vector3::left, Vector3::forward, Vector3::up},
        {Vector3::up, Vector3::forward, Vector3::right}, {Vector3::down, Vector3::right, Vector3::forward},
        {Vector3::forward, Vector3::right, Vector3::up}, {Vector3::back, Vector3::up, Vector3::right}};
    // Stretches the box about its centre, so the floor moves as well as the roof: kind 0 spans -1
    // to 1 in y and kind 19 spans -1.95 to 1.95.
    const float roof = 1.0f + 0.05f * static_cast<float>(kind); // each kind a little different
    for (const auto& face : axes) {
        const Vector3 n = face[0];
        const Vector3 u = face[1];
        const Vector3 v = face[2];
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i <= Cells; ++i) {
            for (int j = 0; j <= Cells; ++j) {
                const float a = -1.0f + 2.0f * static_cast<float>(i) / Cells;
                const float b = -1.0f + 2.0f * static_cast<float>(j) / Cells;
                Vector3 p = n + u * a + v * b;
                p.y *= roof;
                vertices.push_back(p);
            }
        }
        for (int i = 0; i < Cells; ++i) {
            for (int j = 0; j < Cells; ++j) {
                // A grid row is five vertices long, so i = 1, j = 2 gives the corners base + 7, 8,
                // 12 and 13.
                const int c0 = base + i * (Cells + 1) + j;
                const int c1 = c0 + 1;
                const int c2 = c0 + Cells + 1;
                const int c3 = c2 + 1;
                // Not every row of axes has the same handedness, so the winding is chosen by
                // testing the first triangle's normal against the face's. Outward winding matters
                // because the Bullet rays below ignore back faces.
                const bool outward =
                    Vector3::Dot(Vector3::Cross(vertices[c2] - vertices[c0], vertices[c1] - vertices[c0]), n) > 0.0f;
                for (const int corner :
                     outward ? std::vector<int>{c0, c2, c1, c1, c2, c3} : std::vector<int>{c0, c1, c2, c1, c3, c2}) {
                    indices.push_back(corner);
                }
            }
        }
    }
    auto mesh = std::make_shared<Mesh>("building");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indices);
    return mesh;
}

// The Bullet copy's record of a building's pose. The move benchmark keeps position up to date
// here, since PoseOf reads it from this.
struct Placement {
    int kind;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Bullet keeps raw pointers along the whole chain, from object to scaled shape to tree to index
// array to the vertex and index data, so every link has to be owned here. The world comes after
// the dispatcher, broadphase and configuration because it is constructed from them.
struct PlainBullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
    std::vector<std::vector<Vector3>> vertices;
    std::vector<std::vector<int>> indices;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> trees;
    std::vector<std::unique_ptr<btScaledBvhTriangleMeshShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Index i means the same building in placements, transforms and plain.objects; the move benchmark
// relies on this. The transforms belong to the scene, so a Lifecycle reset would leave the
// pointers dangling.
struct City {
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Placement> placements;
    std::vector<Transform*> transforms;
    PlainBullet plain;
    std::vector<Ray> rays;
    std::vector<Vector3> spheres;
};

// Carries rotation and position without scale, which the scaled shape holds instead.
btTransform PoseOf(const Placement& placement) {
    const Quaternion q = placement.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w),
                       btVector3(placement.position.x, placement.position.y, placement.position.z));
}

void BuildPlain(City& city) {
    PlainBullet& plain = city.plain;
    for (const auto& mesh : city.meshes) {
        plain.vertices.push_back(mesh->vertices());
        plain.indices.push_back(mesh->triangles());
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(plain.indices.back().size() / 3);
        // Bullet reads this memory in place and does not copy it. When the outer vector grows, the
        // inner vectors are moved and their data stays where it is, so the pointer remains valid.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(plain.indices.back().data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(plain.vertices.back().size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(plain.vertices.back().data());
        part.m_vertexStride = sizeof(Vector3);
        auto array = std::make_unique<btTriangleIndexVertexArray>();
        array->addIndexedMesh(part, PHY_INTEGER);
        plain.trees.push_back(std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true));
        plain.arrays.push_back(std::move(array));
    }
    for (const Placement& placement : city.placements) {
        const Vector3 s = placement.scale;
        // Adds just a scale on top of the shared tree, so 5000 shapes use 20 trees.
        plain.shapes.push_back(std::make_unique<btScaledBvhTriangleMeshShape>(plain.trees[placement.kind].get(),
                                                                              btVector3(s.x, s.y, s.z)));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(plain.shapes.back().get());
        // Set before the object joins the world, because its broadphase box is computed from the
        // pose at that moment.
        object->setWorldTransform(PoseOf(placement));
        plain.world.addCollisionObject(object.get());
        plain.objects.push_back(std::move(object));
    }
}

// Builds the city on the first call and returns the same one afterwards, without ever freeing it.
// The fixed seed repeats the same sequence, so adding or reordering a random draw changes
// everything generated after it.
City& TheCity() {
    static City* city = [] {
        auto* built = new City();
        Lifecycle::ResetAll();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int kind = 0; kind < MeshKinds; ++kind) {
            built->meshes.push_back(BuildingMesh(kind));
        }
        for (int i = 0; i < BuildingCount; ++i) {
            Placement placement;
            placement.kind = i % MeshKinds;
            // Used as both the centre's y and the vertical scale, so a kind 0 building stands
            // exactly on y = 0: height 3 gives 0 to 6. The tallest possible roof is below 15, well
            // under the ray origins at 40.
            const float height = 1.0f + 4.0f * unit(random);
            // Fills rows of 71: building 100 is in column 29 of row 1, at x = 174 and z = 6.
            placement.position = {Spacing * static_cast<float>(i % Columns), height,
                                  Spacing * static_cast<float>(i / Columns)};
            placement.rotation = Quaternion::Euler(0.0f, 360.0f * unit(random), 0.0f);
            placement.scale = {1.0f + unit(random), height, 1.0f + unit(random)};
            built->placements.push_back(placement);

            GameObject& object = *GameObject::Create("building");
            object.transform().SetPositionAndRotation(placement.position, placement.rotation);
            object.transform().SetLocalScale(placement.scale);
            // The collider gets a raw pointer; the shared_ptr in meshes keeps the mesh alive.
            object.AddComponent<MeshCollider>()->SetSharedMesh(built->meshes[placement.kind].get());
            built->transforms.push_back(&object.transform());
        }
        BuildPlain(*built);
        const float extent = Spacing * Columns;
        for (int i = 0; i < QueryCount; ++i) {
            // Rays start above all roofs and aim at a random point on the ground, anywhere in a
            // square 426 wide. The queries cut them off at 200.
            const Vector3 from{extent * unit(random), 40.0f, extent * unit(random)};
            const Vector3 to{extent * unit(random), 0.0f, extent * unit(random)};
            built->rays.emplace_back(from, to - from);
            built->spheres.push_back({extent * unit(random), 6.0f * unit(random), extent * unit(random)});
        }
        return built;
    }();
    return *city;
}

using Clock = std::chrono::steady_clock;

template <class F>
double Seconds(F&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times are averaged over the iterations, but the hit counts are passed through as they are: those
// of the last iteration for the ray and overlap benchmarks, and the total for the move benchmark.
void Report(benchmark::State& state, double ours, double plain, int hitsOurs, int hitsPlain) {
    state.counters["ours_ms"] = benchmark::Counter(1e3 * ours / static_cast<double>(state.iterations()));
    state.counters["bullet_ms"] = benchmark::Counter(1e3 * plain / static_cast<double>(state.iterations()));
    state.counters["ratio"] = plain > 0.0 ? ours / plain : 0.0;
    state.counters["hits_ours"] = hitsOurs;
    state.counters["hits_bullet"] = hitsPlain;
}

// Casts the same rays as the engine half, with the end point at direction() * 200 to match the
// maximum distance given to Physics::Raycast.
int PlainRaycasts(City& city) {
    int hits = 0;
    for (const Ray& ray : city.rays) {
        const Vector3 o = ray.origin;
        const Vector3 e = ray.origin + ray.direction() * 200.0f;
        const btVector3 from(o.x, o.y, o.z);
        const btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        city.plain.world.rayTest(from, to, callback);
        hits += callback.hasHit() ? 1 : 0;
    }
    return hits;
}

void BM_Physics_Raycast10000Into5000Buildings(benchmark::State& state) {
    City& city = TheCity();
    double ours = 0.0;
    double plain = 0.0;
    int hitsOurs = 0;
    int hitsPlain = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the reported count is for one pass over the 10000 rays.
        hitsOurs = 0;
        ours += Seconds([&] {
            RaycastHit hit;
            for (const Ray& ray : city.rays) {
                hitsOurs += Physics::Raycast(ray, hit, 200.0f) ? 1 : 0;
            }
        });
        plain += Seconds([&] { hitsPlain = PlainRaycasts(city); });
    }
    Report(state, ours, plain, hitsOurs, hitsPlain);
}
BENCHMARK(BM_Physics_Raycast10000Into5000Buildings)->Unit(benchmark::kMillisecond);

// Collects each touched object once, like the engine's overlap query.
struct PlainOverlap : btCollisionWorld::ContactResultCallback {
    // Must be set before contactTest, because the callback recognises the other object by
    // comparing with it.
    const btCollisionObject* probe = nullptr;
    std::vector<const btCollisionObject*> found;

    // Called for each contact point, so one building can arrive several times, and the probe may
    // be either a or b. The found list filters the repeats.
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // A positive distance is a gap: Bullet also reports points that are near but not touching.
        // A point at 0.02 is dropped and one at -0.1 is kept.
        if (point.getDistance() > 1e-5f) {
            return 0.0f;
        }
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (std::find(found.begin(), found.end(), other) == found.end()) {
            found.push_back(other);
        }
        return 0.0f;
    }
};

void BM_Physics_OverlapSphere10000Radius2(benchmark::State& state) {
    City& city = TheCity();
    double ours = 0.0;
    double plain = 0.0;
    int foundOurs = 0;
    int foundPlain = 0;
    // Room for 32 is ample: a sphere of radius 2 reaches buildings centred less than about 4.83
    // away, and on a grid of 6 those are few.
    std::vector<Ref<Collider>> results(32);
    for (auto _ : state) {
        foundOurs = 0;
        foundPlain = 0;
        ours += Seconds([&] {
            for (const Vector3 center : city.spheres) {
                foundOurs += Physics::OverlapSphereNonAlloc(center, 2.0f, results);
            }
        });
        plain += Seconds([&] {
            btSphereShape sphere(2.0f);
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            PlainOverlap callback;
            callback.probe = &probe;
            for (const Vector3 center : city.spheres) {
                btTransform pose;
                pose.setIdentity();
                pose.setOrigin(btVector3(center.x, center.y, center.z));
                probe.setWorldTransform(pose);
                // Cleared for each sphere; otherwise a building touched by an earlier sphere would
                // be missed as a repeat.
                callback.found.clear();
                city.plain.world.contactTest(&probe, callback);
                foundPlain += static_cast<int>(callback.found.size());
            }
        });
    }
    Report(state, ours, plain, foundOurs, foundPlain);
}
BENCHMARK(BM_Physics_OverlapSphere10000Radius2)->Unit(benchmark::kMillisecond);

// A frame that moves 100 buildings and then asks one ray (which brings the moved ones up to date).
void BM_Physics_Move100CollidersPerFrame(benchmark::State& state) {
    City& city = TheCity();
    double ours = 0.0;
    double plain = 0.0;
    int frame = 0;
    int hitsOurs = 0;
    int hitsPlain = 0;
    for (auto _ : state) {
        // The increment happens here, so the first pass lifts by 0.5 and already uses frame = 1
        // below, moving buildings 100 to 199.
        const float lift = (frame++ % 2 == 0) ? 0.5f : -0.5f;
        // The start cycles through 49 groups, 0 to 4800, so the last hundred buildings are never
        // moved. As 49 is odd, a group's next visit has the opposite lift and takes it back.
        const int first = (frame * MovedPerFrame) % (BuildingCount - MovedPerFrame);
        ours += Seconds([&] {
            for (int i = first; i < first + MovedPerFrame; ++i) {
                Transform& t = *city.transforms[i];
                t.SetPosition(t.position() + Vector3{0.0f, lift, 0.0f});
            }
            RaycastHit hit;
            hitsOurs += Physics::Raycast(city.rays[frame % QueryCount], hit, 200.0f) ? 1 : 0;
        });
        plain += Seconds([&] {
            for (int i = first; i < first + MovedPerFrame; ++i) {
                Placement& placement = city.placements[i];
                placement.position.y += lift;
                btCollisionObject& object = *city.plain.objects[i];
                object.setWorldTransform(PoseOf(placement));
                // Refreshes the moved object's broadphase box. Without it the ray test would look
                // for the building where it stood before.
                city.plain.world.updateSingleAabb(&object);
            }
            const Ray& ray = city.rays[frame % QueryCount];
            const Vector3 e = ray.origin + ray.direction() * 200.0f;
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const btVector3 to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            city.plain.world.rayTest(from, to, callback);
            hitsPlain += callback.hasHit() ? 1 : 0;
        });
    }
    Report(state, ours, plain, hitsOurs, hitsPlain);
}
BENCHMARK(BM_Physics_Move100CollidersPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Engine
