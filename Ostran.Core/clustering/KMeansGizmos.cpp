/*
 * Turns a clustering result into scene objects, one group of shapes per item. Both draw methods
 * first ask Begin, which either says that the present drawing still holds or clears it and returns
 * a fresh parent. They then walk the clusters, pick one colour for each and use the member indices
 * to find the items. The root reference and the two drawn values record what is on show, so
 * calling a draw method every frame is cheap.
 */
#include "Ostran.Core/clustering/KMeansGizmos.h"

#include <cstddef>

#include "Ostran.Core/clustering/KMeansDemos.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Rectangle.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Transform.h"

namespace Ostran::Core {

namespace {

// One face of a box: where its centre lies from the box's centre, how the rectangle (drawn in its local
// XY plane) is turned into the face's plane, and which two box extents it spans.
struct Face {
    Engine::Vector3 offset; // in half sizes
    Engine::Vector3 euler;
    int widthAxis;
    int heightAxis;
};

// The faces towards z need no turn; those towards x turn about y, so their width runs along z, and
// those towards y turn about x, so their height runs along z. For half sizes (1, 2, 3) the +x face
// lies 1 from the centre and measures 6 by 4.
constexpr Face BoxFaces[] = {
    {{0, 0, 1}, {0, 0, 0}, 0, 1},   {{0, 0, -1}, {0, 0, 0}, 0, 1}, {{1, 0, 0}, {0, 90, 0}, 2, 1},
    {{-1, 0, 0}, {0, 90, 0}, 2, 1}, {{0, 1, 0}, {90, 0, 0}, 0, 2}, {{0, -1, 0}, {90, 0, 0}, 0, 2},
};

// An axis other than 0 or 1 gives z.
float Axis(Engine::Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Position and rotation are local to the parent, so the shapes move with the demo.
Engine::Transform& AddShapeObject(Engine::Transform& parent, Engine::Vector3 position, Engine::Quaternion rotation) {
    Engine::GameObject* object = Engine::GameObject::Create("Gizmo", &parent);
    object->transform().SetLocalPosition(position);
    object->transform().SetLocalRotation(rotation);
    return object->transform();
}

// Counts empty clusters too, so the hues are spread over k and not over the clusters in use.
int ClusterCount(const KMeansResult& result) {
    return static_cast<int>(result.clusters.size());
}

} // namespace

// Compares the revision and the colour setting, not the items, so a change to the items needs a
// new revision to show up.
Engine::Transform* KMeansGizmos::Begin(Engine::Transform& demo, const KMeansDemoSettings& settings, int revision) {
    if (root.get() != nullptr && drawnRevision == revision && drawnColourByCluster == settings.colourByCluster) {
        return nullptr;
    }
    // Must come before the new root is stored: it destroys the object that root still refers to,
    // and it resets drawnRevision, which is set again below.
    Clear();
    Engine::GameObject* made = Engine::GameObject::Create(GizmoRootName, &demo);
    root = Engine::Ref<Engine::GameObject>(made);
    drawnRevision = revision;
    drawnColourByCluster = settings.colourByCluster;
    return &made->transform();
}

void KMeansGizmos::DrawBoxes(Engine::Transform& demo, std::span<const Engine::Bounds> boxes, const KMeansResult& result,
                             const KMeansDemoSettings& settings, int revision) {
    Engine::Transform* parent = Begin(demo, settings, revision);
    if (parent == nullptr) {
        return;
    }
    for (int cluster = 0; cluster < ClusterCount(result); ++cluster) {
        const Engine::Color colour = KMeansClusterColour(settings, cluster, ClusterCount(result));
        for (const int member : result.clusters[static_cast<std::size_t>(cluster)]) {
            // The members are positions in the clustered list, so the caller must pass the same
            // boxes in the same order.
            const Engine::Bounds& box = boxes[static_cast<std::size_t>(member)];
            const Engine::Vector3 half = box.extents;
            for (const Face& face : BoxFaces) {
                const Engine::Vector3 offset{face.offset.x * half.x, face.offset.y * half.y, face.offset.z * half.z};
                Engine::Transform& shape =
                    AddShapeObject(*parent, box.center + offset, Engine::Quaternion::Euler(face.euler));
                auto* rectangle = shape.gameObject().AddComponent<Engine::Rectangle>();
                // Extents are half sizes, hence the doubling.
                rectangle->SetSize({2.0f * Axis(half, face.widthAxis), 2.0f * Axis(half, face.heightAxis)});
                rectangle->SetFilled(true);
                rectangle->SetColor(colour);
            }
        }
    }
}

// Follows the same path as DrawBoxes, with a single unturned disc per point; the same rule about
// matching indices holds for the points.
void KMeansGizmos::DrawPoints(Engine::Transform& demo, std::span<const Engine::Vector3> points,
                              const KMeansResult& result, const KMeansDemoSettings& settings, int revision) {
    Engine::Transform* parent = Begin(demo, settings, revision);
    if (parent == nullptr) {
        return;
    }
    for (int cluster = 0; cluster < ClusterCount(result); ++cluster) {
        const Engine::Color colour = KMeansClusterColour(settings, cluster, ClusterCount(result));
        for (const int member : result.clusters[static_cast<std::size_t>(cluster)]) {
            Engine::Transform& shape =
                AddShapeObject(*parent, points[static_cast<std::size_t>(member)], Engine::Quaternion::identity);
            auto* disc = shape.gameObject().AddComponent<Engine::Disc>();
            disc->SetRadius(PointRadius);
            disc->SetColor(colour);
        }
    }
}

// Calling it again changes nothing once the root is empty, which matters because a demo with its
// drawing off calls it every frame.
void KMeansGizmos::Clear() {
    if (Engine::GameObject* drawn = root.get()) {
        Engine::Destroy(drawn);
    }
    root = {};
    // The demos count revisions up from 0, so -1 matches none of them.
    drawnRevision = -1;
}

} // namespace Ostran::Core
