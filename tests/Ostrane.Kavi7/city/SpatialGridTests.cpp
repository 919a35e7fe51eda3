/*
 * Pins down how a fixed grid of object pointers answers lookups by index and by distance. Field
 * owns the objects and hands the grid plain pointers, so a test can destroy one and see its cell
 * read as null. Two searches are told apart: QueryRadius scans a rounded rectangle of indices and
 * refills one shared buffer, while ListWithinRadius tests the whole grid. Results are compared as
 * lists of index pairs, so the scan order is part of the expected answer.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/SpatialGrid.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"

using Ostrane::Kavi7::City::SpatialGrid;

namespace {

struct Spot : Engine::Object {
    Spot(int i, int j) : Engine::Object("spot"), i(i), j(j) {}
    int i;
    int j;
};

// A grid of w x h spots, each knowing its own indices.
struct Field {
    Field(int w, int h) : grid({w, h}, {1.f, 1.f}) {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                // Columns run outermost, so spot (i, j) sits at index i * h + j; with h = 4,
                // spots[5] is (1, 1).
                spots.push_back(std::make_unique<Spot>(i, j));
                grid.Set(i, j, spots.back().get());
            }
        }
    }
    std::vector<std::unique_ptr<Spot>> spots;
    SpatialGrid<Spot> grid;
};

using Indices = std::vector<std::pair<int, int>>;

Indices IndicesOf(const std::vector<SpatialGrid<Spot>::Hit>& hits) {
    Indices found;
    for (const auto& hit : hits) {
        found.emplace_back(hit.cell->i, hit.cell->j);
    }
    return found;
}

} // namespace

TEST(SpatialGrid, QueryRadiusScansTheRoundedRectangleWithExclusiveUpperBounds) {
    struct Case {
        Engine::Vector2 point;
        float radius;
        Indices expected;
    };
    const Case cases[] = {
        {{0.f, 0.f}, 1.f, {{0, 0}}},
        // round(1.5) = 2 and round(4.5) = 4: columns and rows 2 and 3 only, so (4, 3) at distance 1 is missed.
        {{3.f, 3.f}, 1.5f, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
        // Columns round(2.0) .. round(3.0) and rows round(0.5) .. round(1.5): (3, 1) at the same distance
        // lies on the excluded bound.
        {{2.5f, 1.f}, 0.5f, {{2, 1}}},
        {{2.5f, 0.f}, 0.5f, {}}, // rows round(-0.5) .. round(0.5) = 0 .. 0: none
        {{-5.f, -5.f}, 1.f, {}},
        {{20.f, 3.f}, 2.f, {}},
        // Clamped to the grid's last column and row.
        {{9.f, 9.f}, 2.f, {{7, 9}, {8, 8}, {8, 9}, {9, 7}, {9, 8}, {9, 9}}},
    };
    // The last case scans columns and rows round(7) to round(11), cut to 7 through 9. (7, 9) lies
    // exactly 2 away and counts, while (7, 8) at about 2.24 does not, so the radius itself is
    // inclusive.
    Field field(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ") r " << c.radius);
        EXPECT_EQ(IndicesOf(field.grid.QueryRadius(c.point, c.radius)), c.expected);
    }
}

TEST(SpatialGrid, QueryResultIsOneBufferRefilledByEveryQuery) {
    Field field(6, 6);
    const auto& first = field.grid.QueryRadius({2.f, 2.f}, 1.f);
    ASSERT_FALSE(first.empty());
    // Copied now, because first refers to the shared buffer and the next query overwrites it.
    const float distance = first.front().distance;
    EXPECT_FLOAT_EQ(distance, 1.f); // (1, 2) comes first: column-major order
    const auto& second = field.grid.QueryRadius({-9.f, -9.f}, 1.f);
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.empty());
}

TEST(SpatialGrid, ListWithinRadiusScansTheWholeGridIncludingTheUpperEdge) {
    Field field(6, 6);
    // QueryRadius with these arguments would stop before column 4 and row 4 and so drop (3, 4) and
    // (4, 3), which are exactly 1 away.
    const auto listed = field.grid.ListWithinRadius({3.f, 3.f}, 1.f);
    Indices found;
    for (const Spot* spot : listed) {
        found.emplace_back(spot->i, spot->j);
    }
    EXPECT_EQ(found, (Indices{{2, 3}, {3, 2}, {3, 3}, {3, 4}, {4, 3}}));
}

TEST(SpatialGrid, IndicesOutsideTheGridThrowOrAreRefused) {
    Field field(3, 2);
    for (const auto& [i, j] : Indices{{-1, 0}, {0, -1}, {3, 0}, {0, 2}}) {
        SCOPED_TRACE(testing::Message() << i << ", " << j);
        EXPECT_THROW((void)field.grid.Get(i, j), Engine::IndexOutOfRangeException);
        EXPECT_THROW(field.grid.Set(i, j, nullptr), Engine::IndexOutOfRangeException);
        // Starts on a live spot, so the null afterwards proves that a refused TryGet clears its
        // output.
        Spot* cell = field.spots.front().get();
        EXPECT_FALSE(field.grid.TryGet(i, j, cell));
        EXPECT_EQ(cell, nullptr);
    }
    Spot* cell = nullptr;
    EXPECT_TRUE(field.grid.TryGet(2, 1, cell));
    EXPECT_EQ(cell->i, 2);
    EXPECT_THROW((SpatialGrid<Spot>({-1, 2}, {1.f, 1.f})), Engine::ArgumentOutOfRangeException);
}

TEST(SpatialGrid, CellCentresScaleByTheCellSizeAndDeadCellsAreSkipped) {
    Field field(4, 4);
    field.grid.SetCellSize({2.f, 0.5f});
    EXPECT_EQ(field.grid.GetCellCentre(3, 2), Engine::Vector2(6.f, 1.f));
    field.spots[5].reset(); // (1, 1)
    EXPECT_EQ(field.grid.Get(1, 1), nullptr);
    EXPECT_EQ(IndicesOf(field.grid.QueryRadius({1.f, 1.f}, 0.5f)), Indices{});
}
