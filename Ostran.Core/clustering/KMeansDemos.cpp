/*
 * Fills each demo with random items, clusters them and passes the result on for drawing. The items
 * come from the engine's shared generator, while the clustering uses the fixed seed 0, so the same
 * items and settings give the same clusters. Each new result raises the revision, which is how the
 * drawing, asked every frame, learns that it must be rebuilt.
 */
#include "Ostran.Core/clustering/KMeansDemos.h"

#include "engine/math/Random.h"

namespace Ostran::Core {

using Engine::Random;

// The hue is cluster / count and stays below 1, so the last cluster does not wrap round to the
// first one's red: of 3 clusters, cluster 1 gets hue 1/3, green. The count check also avoids a
// division by zero.
Engine::Color KMeansClusterColour(const KMeansDemoSettings& settings, int cluster, int clusterCount) {
    if (!settings.colourByCluster || clusterCount <= 0) {
        return Engine::Color::yellow;
    }
    return Engine::Color::HSVToRGB(static_cast<float>(cluster) / static_cast<float>(clusterCount), 1.0f, 1.0f, true);
}

void KMeansBoundsDemo::Generate() {
    const auto spread = static_cast<float>(settings.spread);
    // Without the max, a negative count would turn into a huge size_t.
    items.assign(static_cast<size_t>(std::max(settings.itemCount, 0)), Engine::Bounds{});
    for (Engine::Bounds& box : items) {
        // Separate statements fix the order of the draws; inside one constructor call the order
        // between the two arguments would be unspecified.
        const float x = Random::Range(-1.0f, 1.0f);
        const float y = Random::Range(-1.0f, 1.0f);
        const float z = Random::Range(-1.0f, 1.0f);
        const float sizeX = Random::Range(0.1f, largestBoxSize);
        const float sizeY = Random::Range(0.1f, largestBoxSize);
        const float sizeZ = Random::Range(0.1f, largestBoxSize);
        box = Engine::Bounds({x * spread, y * spread, z * spread}, {sizeX, sizeY, sizeZ});
    }
    result = KMeansClustering::Cluster(items, settings.clusterCount, settings.iterationCap, 0);
    ++revision;
}

void KMeansBoundsDemo::DrawGizmos() {
    // Clearing also forgets the drawn revision, so switching the drawing on again rebuilds it from
    // the current result.
    if (!settings.drawGizmos || !result) {
        gizmos.Clear();
        return;
    }
    gizmos.DrawBoxes(transform(), items, *result, settings, revision);
}

void KMeansDemo2D::Generate() {
    const auto spread = static_cast<float>(settings.spread);
    items.assign(static_cast<size_t>(std::max(settings.itemCount, 0)), Engine::Vector2{});
    for (Engine::Vector2& point : items) {
        const float x = Random::Range(-1.0f, 1.0f);
        const float y = Random::Range(-1.0f, 1.0f);
        point = {x * spread, y * spread};
    }
    Recluster();
}

// Gives a different result only if the items, the cluster count or the cap changed, yet always
// raises the revision and so causes a redraw.
void KMeansDemo2D::Recluster() {
    result = KMeansClustering::Cluster(items, settings.clusterCount, settings.iterationCap, 0);
    ++revision;
}

void KMeansDemo2D::DrawGizmos() {
    if (!settings.drawGizmos || !result) {
        gizmos.Clear();
        return;
    }
    // Lifts the points into 3-D in the same order, because the result refers to them by index.
    std::vector<Engine::Vector3> points;
    points.reserve(items.size());
    for (const Engine::Vector2 p : items) {
        points.push_back({p.x, p.y, 0.0f});
    }
    gizmos.DrawPoints(transform(), points, *result, settings, revision);
}

// Takes three draws per point, in the order x, y, z.
void KMeansDemo3D::Generate() {
    const auto spread = static_cast<float>(settings.spread);
    items.assign(static_cast<size_t>(std::max(settings.itemCount, 0)), Engine::Vector3{});
    for (Engine::Vector3& point : items) {
        const float x = Random::Range(-1.0f, 1.0f);
        const float y = Random::Range(-1.0f, 1.0f);
        const float z = Random::Range(-1.0f, 1.0f);
        point = {x * spread, y * spread, z * spread};
    }
    result = KMeansClustering::Cluster(items, settings.clusterCount, settings.iterationCap, 0);
    ++revision;
}

void KMeansDemo3D::DrawGizmos() {
    if (!settings.drawGizmos || !result) {
        gizmos.Clear();
        return;
    }
    gizmos.DrawPoints(transform(), items, *result, settings, revision);
}

} // namespace Ostran::Core
