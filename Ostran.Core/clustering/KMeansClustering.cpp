/*
 * Clusters points by alternating two steps over a shared assignment list: UpdateMeans derives
 * means and representatives from it, and Assign rewrites it from the representatives. Points are
 * compared with representatives, which are real data points, and not with the means. The overloads
 * for vectors and boxes convert their input to double points and end in the same Cluster, which
 * validates first because the later steps index without checks. The seed affects just the first
 * assignment, so equal input and seed give equal results.
 */
#include "Ostran.Core/clustering/KMeansClustering.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/math/RandomGenerator.h"

namespace Ostran::Core {

namespace {

// The empty check must come first, since the dimension check reads data[0].
void Validate(std::span<const KMeansPoint> data, int k) {
    if (data.empty()) {
        throw Engine::ArgumentException("K-means clustering needs at least one point.");
    }
    if (k < 1) {
        throw Engine::ArgumentException("K-means clustering needs at least one cluster, not " + std::to_string(k) +
                                        ".");
    }
    for (const KMeansPoint& point : data) {
        if (point.size() != data[0].size()) {
            throw Engine::ArgumentException("Every point must have the dimension of the first (" +
                                            std::to_string(data[0].size()) + "), not " + std::to_string(point.size()) +
                                            ".");
        }
    }
}

// Keeps the order of the items, so the indices in a result also refer to the caller's own list.
template <class T, class ToPoint>
std::vector<KMeansPoint> ToPoints(std::span<const T> items, ToPoint toPoint) {
    std::vector<KMeansPoint> points;
    points.reserve(items.size());
    for (const T& item : items) {
        points.push_back(toPoint(item));
    }
    return points;
}

KMeansPoint Widen(Engine::Vector3 v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

} // namespace

KMeansResult KMeansClustering::Cluster(std::span<const KMeansPoint> data, int k, int iterationCap, int seed) {
    Validate(data, k);
    const int count = static_cast<int>(data.size());
    std::vector<int> assignment = InitAssignments(count, k, seed);
    KMeansResult result;
    result.means = CreateMatrix(k, static_cast<int>(data[0].size()));
    // Index 0 is valid because the data is not empty. A cluster without members in the first mean
    // step therefore has point 0 as its representative, and Assign can look it up like the others.
    result.representatives.assign(static_cast<size_t>(k), 0);
    // With a cap of 0 or less the loop never runs: the clusters then come from the random
    // assignment, while means, representatives and total stay 0.
    for (int iteration = 0; iteration < iterationCap; ++iteration) {
        // UpdateMeans only increments the sizes, so they must start from zero in each iteration.
        std::vector<int> sizes(static_cast<size_t>(k), 0);
        result.totalDistance = UpdateMeans(data, assignment, result.means, result.representatives, k, sizes);
        // When nothing moved, another round would compute the same means again, and the stored
        // ones already match the assignment.
        if (!Assign(data, assignment, result.representatives, k)) {
            break;
        }
    }
    // There are k lists even when some clusters end up empty.
    result.clusters.resize(static_cast<size_t>(k));
    for (int i = 0; i < count; ++i) {
        result.clusters[static_cast<size_t>(assignment[static_cast<size_t>(i)])].push_back(i);
    }
    return result;
}

KMeansResult KMeansClustering::Cluster(std::span<const Engine::Vector2> points, int k, int iterationCap, int seed) {
    const auto data = ToPoints(points, [](Engine::Vector2 v) {
        return KMeansPoint{static_cast<double>(v.x), static_cast<double>(v.y)};
    });
    return Cluster(data, k, iterationCap, seed);
}

KMeansResult KMeansClustering::Cluster(std::span<const Engine::Vector3> points, int k, int iterationCap, int seed) {
    return Cluster(ToPoints(points, Widen), k, iterationCap, seed);
}

KMeansResult KMeansClustering::Cluster(std::span<const Engine::Bounds> boxes, int k, int iterationCap, int seed) {
    const auto data = ToPoints(boxes, [](const Engine::Bounds& box) { return Widen(box.center); });
    return Cluster(data, k, iterationCap, seed);
}

std::vector<std::vector<double>> KMeansClustering::CreateMatrix(int rows, int columns) {
    return std::vector<std::vector<double>>(static_cast<size_t>(rows),
                                            std::vector<double>(static_cast<size_t>(columns)));
}

// Makes one draw per point, so a point's first cluster depends on its position in the input, and a
// cluster may start without members.
std::vector<int> KMeansClustering::InitAssignments(int count, int k, int seed) {
    Engine::RandomGenerator generator(seed);
    std::vector<int> assignment(static_cast<size_t>(count));
    for (int& cluster : assignment) {
        cluster = generator.Range(0, k);
    }
    return assignment;
}

// Works in two passes because the distances need finished means. For the one-dimensional points 0,
// 2 and 10 in one cluster, the sum 12 gives the mean 4; the distances 4, 2 and 6 make index 1 the
// representative and 12 the total.
double KMeansClustering::UpdateMeans(std::span<const KMeansPoint> data, std::span<const int> assignment,
                                     std::vector<std::vector<double>>& means, std::vector<int>& representatives, int k,
                                     std::vector<int>& sizes) {
    for (auto& mean : means) {
        std::fill(mean.begin(), mean.end(), 0.0);
    }
    for (size_t i = 0; i < data.size(); ++i) {
        const auto group = static_cast<size_t>(assignment[i]);
        ++sizes[group];
        for (size_t c = 0; c < data[i].size(); ++c) {
            means[group][c] += data[i][c];
        }
    }
    for (size_t group = 0; group < static_cast<size_t>(k); ++group) {
        // Dividing by 1 keeps an empty cluster's mean at zero, where 0 / 0 would give NaN.
        const double divisor = sizes[group] == 0 ? 1.0 : static_cast<double>(sizes[group]);
        for (double& component : means[group]) {
            component /= divisor;
        }
    }
    std::vector<double> nearest(static_cast<size_t>(k), std::numeric_limits<double>::max());
    double total = 0.0;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto group = static_cast<size_t>(assignment[i]);
        const double distance = Distance(data[i], means[group]);
        // The strict comparison lets the lowest index win among members equally near to the mean.
        if (distance < nearest[group]) {
            nearest[group] = distance;
            representatives[group] = static_cast<int>(i);
        }
        total += distance;
    }
    return total;
}

// The representatives stay fixed during the pass, so the order of the points does not matter. With
// points 0, 2 and 10 and representatives at indices 0 and 2, point 2 is 2 away from the first and
// 8 from the second, and goes to cluster 0.
bool KMeansClustering::Assign(std::span<const KMeansPoint> data, std::vector<int>& assignment,
                              std::span<const int> representatives, int k) {
    bool changed = false;
    for (size_t i = 0; i < data.size() && k > 0; ++i) {
        int best = -1;
        double bestDistance = std::numeric_limits<double>::max();
        for (int j = 0; j < k; ++j) {
            const double distance =
                Distance(data[i], data[static_cast<size_t>(representatives[static_cast<size_t>(j)])]);
            // Being strict, this gives a tie to the lower cluster; of two clusters that share a
            // representative, the higher one gets no points.
            if (bestDistance > distance) {
                best = j;
                bestDistance = distance;
            }
        }
        // No candidate is found when no distance compares below the maximum, as with NaN
        // coordinates; the point then keeps its cluster.
        if (best != -1 && best != assignment[i]) {
            assignment[i] = best;
            changed = true;
        }
    }
    return changed;
}

// Euclidean distance. The loop runs over a's length, so b must be at least as long, which Validate
// ensures for the clustering.
double KMeansClustering::Distance(std::span<const double> a, std::span<const double> b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double difference = b[i] - a[i];
        sum += difference * difference;
    }
    // The root does not change which point is nearest, but the total adds up distances, not
    // squares.
    return std::sqrt(sum);
}

} // namespace Ostran::Core
