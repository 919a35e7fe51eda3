/*
 * Checks the clustering both as a whole, through Cluster, and step by step, through the functions
 * that make the starting assignment, update the means and reassign points. Points are named by
 * their index in the input throughout: clusters list indices, and a representative is the index of
 * the member nearest its cluster's mean. The step tests own the assignment, mean, representative
 * and size arrays and pass them from call to call, as UpdateMeans fills what Assign then reads.
 * Fixed seeds make the starting assignments repeatable.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/clustering/KMeansClustering.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"

namespace Ostran::Core {
namespace {

using Engine::Vector2;

// Indices 0 to 2 lie near the origin and 3 to 5 near (10, 10); the expected index lists below
// depend on this order.
std::vector<Vector2> TwoBlobs() {
    return {{0, 0}, {0.5f, 0}, {0, 0.5f}, {10, 10}, {10.5f, 10}, {10, 10.5f}};
}

TEST(KMeansClustering, OneClusterHoldsEveryPointAroundTheGlobalMean) {
    // The mean is (5 / 5, 5.2 / 5) = (1, 1.04). Point 4 is 0.16 away from it and the corners more
    // than 1.3, so point 4 is the representative.
    const std::vector<Vector2> points{{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 1.2f}};
    const KMeansResult result = KMeansClustering::Cluster(points, 1, 100, 3);
    ASSERT_EQ(result.clusters.size(), 1u);
    EXPECT_EQ(result.clusters[0], (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(result.means[0][0], 1.0, 1e-9);
    EXPECT_NEAR(result.means[0][1], 1.04, 1e-6);
    EXPECT_EQ(result.representatives[0], 4);
}

TEST(KMeansClustering, SeparatesDistantGroupsAndRepeats) {
    const auto points = TwoBlobs();
    const KMeansResult first = KMeansClustering::Cluster(points, 2, 100, 12);
    const KMeansResult again = KMeansClustering::Cluster(points, 2, 100, 12);
    // The comparisons are exact, the floating-point total included, because the same seed must
    // repeat the same computation.
    EXPECT_EQ(first.clusters, again.clusters);
    EXPECT_EQ(first.representatives, again.representatives);
    EXPECT_EQ(first.totalDistance, again.totalDistance);
    // This seed starts with each blob split over both clusters; the clustering must pull them apart.
    const std::vector<int> start = KMeansClustering::InitAssignments(6, 2, 12);
    // These guard the test itself: if the seed ever gave a start with a blob already whole, the
    // separation below would prove less.
    ASSERT_NE(std::vector<int>(start.begin(), start.begin() + 3), std::vector<int>(3, start[0]));
    ASSERT_NE(std::vector<int>(start.begin() + 3, start.end()), std::vector<int>(3, start[3]));
    // Which blob becomes cluster 0 depends on the start, so the clusters are put in order before
    // they are compared.
    std::vector<std::vector<int>> sorted = first.clusters;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}}));
}

TEST(KMeansClustering, OneStepFromAMixedStartSeparatesTheBlobs) {
    // Both clusters start with points of both blobs. Cluster 0 = {(0, 0), (0, 0.5), (10.5, 10)} has the
    // mean (3.5, 3.5), nearest member (0, 0.5) at 4.61; cluster 1 = {(0.5, 0), (10, 10), (10, 10.5)} has
    // the mean (6.83, 6.83), nearest member (10, 10) at 4.48. Every point then joins the representative
    // of its own blob.
    const auto points = TwoBlobs();
    std::vector<KMeansPoint> data;
    for (const Vector2& p : points) {
        data.push_back({p.x, p.y});
    }
    std::vector<int> assignment{0, 1, 0, 1, 0, 1};
    auto means = KMeansClustering::CreateMatrix(2, 2);
    std::vector<int> representatives{0, 0};
    std::vector<int> sizes{0, 0};
    (void)KMeansClustering::UpdateMeans(data, assignment, means, representatives, 2, sizes);
    EXPECT_NEAR(means[0][0], 3.5, 1e-12);
    // The first index is the cluster, the second the coordinate: the y values 0, 10 and 10.5 of
    // cluster 1 sum to 20.5.
    EXPECT_NEAR(means[1][1], 20.5 / 3.0, 1e-12);
    EXPECT_EQ(representatives, (std::vector<int>{2, 3}));
    // Assign changes the assignment in place and reports whether any point moved. Here points 1
    // and 4 change cluster; the repeated call finds nothing to move and returns false, the sign of
    // a settled clustering.
    EXPECT_TRUE(KMeansClustering::Assign(data, assignment, representatives, 2));
    EXPECT_EQ(assignment, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(KMeansClustering::Assign(data, assignment, representatives, 2)) << "nothing moves again";
}

// Clustering draws its random start from the seed it is given, so a caller's own random sequence
// must not shift.
TEST(KMeansClustering, LeavesTheGlobalGeneratorAlone) {
    Engine::Random::InitState(5);
    const auto before = Engine::Random::state();
    (void)KMeansClustering::Cluster(TwoBlobs(), 3, 100, 1);
    EXPECT_EQ(Engine::Random::state(), before);
}

TEST(KMeansClustering, EveryPointIsListedOnceAlsoAtTheCap) {
    const auto points = TwoBlobs();
    // A cap of 0 stops before the first round and the others may stop before the clusters settle;
    // the lists must cover all points even then.
    for (int cap : {0, 1, 2}) {
        SCOPED_TRACE(cap);
        const KMeansResult result = KMeansClustering::Cluster(points, 3, cap, 9);
        std::vector<int> all;
        for (const auto& cluster : result.clusters) {
            all.insert(all.end(), cluster.begin(), cluster.end());
        }
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
    // Without a round the total and the representatives keep their starting zeros, and the
    // clusters are just the initial assignment for the same seed, as the loop below confirms.
    const KMeansResult none = KMeansClustering::Cluster(points, 2, 0, 9);
    EXPECT_EQ(none.totalDistance, 0.0);
    EXPECT_EQ(none.representatives, (std::vector<int>{0, 0}));
    const std::vector<int> initial = KMeansClustering::InitAssignments(6, 2, 9);
    for (int i = 0; i < 6; ++i) {
        const auto& members = none.clusters[static_cast<size_t>(initial[static_cast<size_t>(i)])];
        EXPECT_NE(std::find(members.begin(), members.end(), i), members.end());
    }
}

TEST(KMeansClustering, EqualRepresentativesFavourTheLowerCluster) {
    const std::vector<KMeansPoint> data{{0.0}, {1.0}, {5.0}};
    // Both representatives are point 0, so every distance ties. Starting all points in cluster 1
    // makes the move to cluster 0 visible.
    std::vector<int> assignment{1, 1, 1};
    const std::vector<int> representatives{0, 0};
    EXPECT_TRUE(KMeansClustering::Assign(data, assignment, representatives, 2));
    EXPECT_EQ(assignment, (std::vector<int>{0, 0, 0}));
}

TEST(KMeansClustering, EmptyClusterKeepsAZeroMeanAndItsRepresentative) {
    const std::vector<KMeansPoint> data{{1.0, 1.0}, {3.0, 3.0}};
    const std::vector<int> assignment{0, 0};
    auto means = KMeansClustering::CreateMatrix(2, 2);
    // Cluster 1 gets no points. Its representative starts at 1, not 0, so that keeping it can be
    // told from resetting it.
    std::vector<int> representatives{0, 1};
    std::vector<int> sizes{0, 0};
    const double total = KMeansClustering::UpdateMeans(data, assignment, means, representatives, 2, sizes);
    // Dividing by the size of 0 would give NaN here; the mean must stay zero instead.
    EXPECT_EQ(means[1], (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(representatives[1], 1);
    EXPECT_EQ(sizes, (std::vector<int>{2, 0}));
    // Cluster 0 has the mean (2, 2) and its two points lie 2 times the root of 2 apart, about
    // 2.83; the empty cluster adds nothing.
    EXPECT_NEAR(total, 2.0 * std::sqrt(2.0), 1e-12);
}

TEST(KMeansClustering, RejectsMisuse) {
    EXPECT_THROW((void)KMeansClustering::Cluster(std::vector<KMeansPoint>{}, 2, 10, 0), Engine::ArgumentException);
    EXPECT_THROW((void)KMeansClustering::Cluster(TwoBlobs(), 0, 10, 0), Engine::ArgumentException);
    // All points must have the same number of coordinates; here the second has three against two.
    const std::vector<KMeansPoint> ragged{{1.0, 2.0}, {1.0, 2.0, 3.0}};
    EXPECT_THROW((void)KMeansClustering::Cluster(ragged, 1, 10, 0), Engine::ArgumentException);
}

TEST(KMeansClustering, BoxesClusterByTheirCentres) {
    // The first triple is a box's centre, and the x values 0, 20 and 0.2 average to 20.2 / 3. The
    // sizes differ, so using a corner instead would shift the mean.
    const std::vector<Engine::Bounds> boxes{{{0, 0, 0}, {1, 1, 1}}, {{20, 0, 0}, {5, 5, 5}}, {{0.2f, 0, 0}, {9, 9, 9}}};
    const KMeansResult result = KMeansClustering::Cluster(boxes, 1, 10, 0);
    EXPECT_NEAR(result.means[0][0], 20.2 / 3.0, 1e-5);
}

} // namespace
} // namespace Ostran::Core
