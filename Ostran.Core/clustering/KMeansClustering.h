#pragma once

#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Ostran::Core {

using KMeansPoint = std::vector<double>;

struct KMeansResult {
    std::vector<int> representatives;       // per cluster, the index of its member nearest to its mean
    std::vector<std::vector<int>> clusters; // per cluster, its members' indices in increasing order
    std::vector<std::vector<double>> means; // per cluster, the mean of its members
    double totalDistance = 0.0;             // sum of each point's distance to its cluster's mean
};

// Groups points into k clusters: a seeded random first assignment, then alternately each cluster's mean
// and representative (the member nearest to the mean), and every point moved to the cluster whose
// representative is nearest, until nothing moves or the iteration cap is reached. Means,
// representatives and the total are those of the last mean step, so at the cap they lag the final
// assignment by one step. Uses its own seeded generator; the engine's global one is never touched.
class KMeansClustering {
public:
    // Throws Engine::ArgumentException for no points, k below 1, or points of different dimensions.
    [[nodiscard]] static KMeansResult Cluster(std::span<const KMeansPoint> data, int k, int iterationCap, int seed);
    [[nodiscard]] static KMeansResult Cluster(std::span<const Engine::Vector2> points, int k, int iterationCap,
                                              int seed);
    [[nodiscard]] static KMeansResult Cluster(std::span<const Engine::Vector3> points, int k, int iterationCap,
                                              int seed);
    // Clusters the boxes' centres.
    [[nodiscard]] static KMeansResult Cluster(std::span<const Engine::Bounds> boxes, int k, int iterationCap, int seed);

    [[nodiscard]] static std::vector<std::vector<double>> CreateMatrix(int rows, int columns);
    // `count` cluster numbers in [0, k), drawn in order from a generator seeded with `seed`.
    [[nodiscard]] static std::vector<int> InitAssignments(int count, int k, int seed);
    // Recomputes means and representatives (an empty cluster keeps a zero mean and its representative)
    // and returns the total distance of the points to their means.
    static double UpdateMeans(std::span<const KMeansPoint> data, std::span<const int> assignment,
                              std::vector<std::vector<double>>& means, std::vector<int>& representatives, int k,
                              std::vector<int>& sizes);
    // Moves every point to the cluster of the nearest representative, the lower cluster on ties; true when
    // any point moved.
    static bool Assign(std::span<const KMeansPoint> data, std::vector<int>& assignment,
                       std::span<const int> representatives, int k);
    [[nodiscard]] static double Distance(std::span<const double> a, std::span<const double> b);
};

} // namespace Ostran::Core
