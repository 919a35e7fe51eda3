#pragma once

#include <optional>
#include <vector>

#include "Ostran.Core/clustering/KMeansClustering.h"
#include "Ostran.Core/clustering/KMeansGizmos.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace Ostran::Core {

// Shared settings of the clustering demos: random items, clustered with seed 0.
struct KMeansDemoSettings {
    bool colourByCluster = true;
    // Debug drawing of the clusters with vector shapes, redrawn after each frame's updates. The demo
    // scene turns it on; elsewhere it stays off and the demo draws nothing.
    bool drawGizmos = false;
    int itemCount = 50;
    int spread = 5;
    int clusterCount = 3;
    int iterationCap = 100;
};

// The colour a demo shows cluster i of n in: yellow for all, or hues spread over the clusters.
[[nodiscard]] Engine::Color KMeansClusterColour(const KMeansDemoSettings& settings, int cluster, int clusterCount);

// Random boxes (centres spread × [-1, 1], sizes in [0.1, largestBoxSize]) clustered by their centres.
class KMeansBoundsDemo : public Engine::Behaviour {
public:
    KMeansDemoSettings settings;
    float largestBoxSize = 1.0f;
    std::vector<Engine::Bounds> items;
    std::optional<KMeansResult> result;

    // Draws six floats per box from the engine's generator: centre x, y, z, then size x, y, z.
    void Generate();
    // Brings the debug drawing up to date with the result: a solid box per item (nothing when the
    // drawing is off or there is no result). Runs after every frame's updates.
    void DrawGizmos();
    void LateUpdate() override { DrawGizmos(); }

private:
    KMeansGizmos gizmos;
    int revision = 0;
};

class KMeansDemo2D : public Engine::Behaviour {
public:
    KMeansDemoSettings settings;
    std::vector<Engine::Vector2> items;
    std::optional<KMeansResult> result;

    void Generate();
    // The same as Generate, for the demo scene's second command that starts it.
    void GenerateFromMenu() { Generate(); }
    // Clusters the current points again without drawing new ones.
    void Recluster();
    // A disc per point in the plane (z = 0); see KMeansBoundsDemo::DrawGizmos.
    void DrawGizmos();
    void LateUpdate() override { DrawGizmos(); }

private:
    KMeansGizmos gizmos;
    int revision = 0;
};

class KMeansDemo3D : public Engine::Behaviour {
public:
    KMeansDemoSettings settings;
    std::vector<Engine::Vector3> items;
    std::optional<KMeansResult> result;

    void Generate();
    // A disc per point; see KMeansBoundsDemo::DrawGizmos.
    void DrawGizmos();
    void LateUpdate() override { DrawGizmos(); }

private:
    KMeansGizmos gizmos;
    int revision = 0;
};

} // namespace Ostran::Core
