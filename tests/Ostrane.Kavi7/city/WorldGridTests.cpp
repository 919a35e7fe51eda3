/*
 * Checks how WorldGrid builds its cells, converts between world and grid coordinates, clamps
 * positions, drives the edge highlight and seeds its cells. Tests that need real cells fill in a
 * CityRig's references and then call Start, which returns the grid. Tests of clamping and hovering
 * use the rig's grid directly and supply only the bounds or services they need. Each test builds
 * its own rigs.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/scene/Destroy.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using City::WorldGrid;

TEST(WorldGrid, GridSizeRoundsHalvesToEvenAndCellsFillColumnByColumn) {
    Fakes::CityRig rig("grid-size");
    // Both sizes are exact halves: 10.5 goes down to 10 and 11.5 up to 12, which gives 10 * 12 =
    // 120 children.
    rig.references.gridSize = {10.5f, 11.5f};
    rig.references.origin = {-3.f, 0.5f, 2.f};
    WorldGrid& grid = rig.Start();
    EXPECT_EQ(grid.cellGrid().Size(), Engine::Vector2Int(10, 12));
    EXPECT_EQ(rig.cellParent->transform().childCount(), 120);
    // Children come in fill order: column 0 rows 0..11 first.
    EXPECT_EQ(rig.cellParent->transform().GetChild(1).GetComponent<City::GridCell>(), &rig.Cell(0, 1));
    // With 12 rows to a column, child 12 is the first cell of column 1.
    EXPECT_EQ(rig.cellParent->transform().GetChild(12).GetComponent<City::GridCell>(), &rig.Cell(1, 0));
    EXPECT_EQ(rig.Cell(3, 4).transform().position(), Engine::Vector3(0.f, 0.5f, 6.f));
    EXPECT_EQ(rig.Cell(3, 4).data().coords, Engine::Vector2Int(3, 4));
    // Height is ignored. Relative to the origin the point is (3.4, 4.5), and the half in z rounds
    // to the even 4, not to 5.
    EXPECT_EQ(grid.WorldToCell({0.4f, 9.f, 6.5f}), Engine::Vector2Int(3, 4));
    EXPECT_EQ(grid.GridToWorld({3.f, 4.f}), Engine::Vector3(0.f, 0.5f, 6.f));
}

TEST(WorldGrid, RoundingIsHalfToEven) {
    struct Case {
        float x, y;
        Engine::Vector2Int expected;
    };
    // Negative halves also go to the even neighbour, so -0.5 gives 0 and -1.5 gives -2. Values
    // beyond the int range saturate at its limits.
    for (const Case c : {Case{2.5f, 3.5f, {2, 4}},
                         {-0.5f, 0.5f, {0, 0}},
                         {-1.5f, 1.49f, {-2, 1}},
                         {1e12f, -1e12f, {INT32_MAX, INT32_MIN}}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(WorldGrid::RoundToVector2Int(c.x, c.y), c.expected);
    }
}

TEST(WorldGrid, ClampToBoundsTestsTheLowerBoundFirst) {
    Fakes::CityRig rig("grid-clamp");
    WorldGrid& grid = *rig.grid;
    // The second vector is the full size, so x and z each run from -10 to 10.
    grid.SetMapBounds(Engine::Bounds({0.f, 0.f, 0.f}, {20.f, 4.f, 20.f}));
    struct Case {
        float x, margin, expected;
    };
    // A margin of 1 leaves -9 to 9. A margin of 15 makes the limits cross, lower 5 and upper -5,
    // so the order of the tests shows: 2 is below 5 and becomes 5, while 7 passes the lower test
    // and is then cut to -5.
    for (const Case c : {Case{12.f, 1.f, 9.f},
                         {-12.f, 1.f, -9.f},
                         {3.f, 1.f, 3.f},
                         {2.f, 15.f, 5.f},
                         {7.f, 15.f, -5.f},
                         {-7.f, 15.f, 5.f}}) {
        SCOPED_TRACE(testing::Message() << c.x << " margin " << c.margin);
        Engine::Vector3 position{c.x, 3.f, c.x};
        // The argument is changed in place and also returned. Passing true flattens y from 3 to 0;
        // the false case further down keeps it.
        const Engine::Vector3 result = grid.ClampToBounds(position, c.margin, true);
        EXPECT_FLOAT_EQ(position.x, c.expected);
        EXPECT_FLOAT_EQ(position.z, c.expected);
        EXPECT_FLOAT_EQ(position.y, 0.f);
        EXPECT_TRUE(result.Equals(position));
    }
    Engine::Vector3 kept{0.f, 3.f, 0.f};
    (void)grid.ClampToBounds(kept, 0.f, false);
    EXPECT_FLOAT_EQ(kept.y, 3.f);
}

TEST(WorldGrid, MapBoundsComeFromTheGridsCollider) {
    Fakes::CityRig rig("grid-bounds", 6, 4);
    WorldGrid& grid = rig.Start();
    // Cells are centred on whole coordinates, 0 to 5 in x and 0 to 3 in z, so the box reaches half
    // a cell past them: -0.5 to 5.5 has centre 2.5 and extent 3.
    EXPECT_EQ(grid.mapBounds().center, Engine::Vector3(2.5f, 0.f, 1.5f));
    EXPECT_EQ(grid.mapBounds().extents, Engine::Vector3(3.f, 0.5f, 2.f));

    Fakes::CityRig bare("grid-no-collider");
    Engine::DestroyImmediate(bare.world->GetComponent<Engine::BoxCollider>());
    EXPECT_THROW(bare.Start(), Engine::InvalidOperationException);
    Fakes::CityRig unwired("grid-no-services");
    // Initialize must throw when SetServices has not been called first.
    EXPECT_THROW(unwired.grid->Initialize(Ostran::Core::SeedKey("x")), Engine::InvalidOperationException);
}

TEST(WorldGrid, EdgeHighlightFollowsThePointerOnlyWhileEnabled) {
    Fakes::CityRig rig("grid-hover", 4, 4);
    rig.references.gridSize = {100.f, 100.f}; // only the edge band's size; the map itself stays small
    // A tenth of 100 gives a band of 10 at each side. The cases fit rounding before an inclusive
    // test: 10.4 becomes 10 and is in the band, 10.6 becomes 11 and is not.
    rig.references.edgeMargin = 0.1f;
    WorldGrid& grid = *rig.grid;
    grid.SetServices(rig.references, rig.MakeCatalog(), rig.session, rig.container);
    Engine::GameObject* other = Engine::GameObject::Create("Building");
    grid.SetHoverEnabled(true);
    struct Case {
        const char* name;
        const Engine::GameObject* object;
        Engine::Vector3 point;
        bool highlighted;
    };
    const Case cases[] = {
        {"edge column 5", rig.world, {5.f, 0.f, 50.f}, true},    {"middle", rig.world, {50.f, 0.f, 50.f}, false},
        {"far column 90", rig.world, {90.f, 0.f, 50.f}, true},   {"edge row", rig.world, {50.f, 0.f, 10.4f}, true},
        {"another object", other, {50.f, 0.f, 50.f}, true},      {"nothing", nullptr, {50.f, 0.f, 50.f}, false},
        {"inside again", rig.world, {10.6f, 0.f, 89.4f}, false},
    };
    // The cases share one grid, so order matters: "middle" and "nothing" each follow a highlighted
    // case and prove that the highlight is switched off again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.UpdateHoverHighlight(c.object, c.point);
        EXPECT_EQ(grid.hoverHighlighted(), c.highlighted);
        EXPECT_EQ(rig.highlighter->highlighted(), c.highlighted);
    }
    grid.UpdateHoverHighlight(other, {});
    // Disabling clears a lit highlight at once, without waiting for another update, and later
    // updates have no effect until hovering is enabled again.
    grid.SetHoverEnabled(false);
    EXPECT_FALSE(rig.highlighter->highlighted());
    grid.UpdateHoverHighlight(other, {});
    EXPECT_FALSE(rig.highlighter->highlighted());
    grid.SetHoverEnabled(true);
    grid.UpdateHoverHighlight(other, {});
    EXPECT_TRUE(rig.highlighter->highlighted());
}

TEST(WorldGrid, TheSameSessionNameGivesTheSameCellsEveryTime) {
    std::vector<int> seeds[3];
    std::vector<std::string> variants[3];
    const char* names[] = {"Lakeside", "Lakeside", "Hilltop"};
    for (int run = 0; run < 3; ++run) {
        // A fresh rig for each run means that equal results can come only from the session name,
        // not from leftover grid state.
        Fakes::CityRig rig("grid-seeds", 5, 5);
        rig.Start(names[run]);
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                seeds[run].push_back(rig.Cell(i, j).seed());
                // Joins the variant and its y rotation, so a change in either one breaks the
                // comparison.
                variants[run].push_back(rig.Cell(i, j).variantId() + "@" +
                                        std::to_string(rig.Cell(i, j).variantInstance()->transform().eulerAngles().y));
            }
        }
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_EQ(variants[0], variants[1]);
    EXPECT_NE(seeds[0], seeds[2]);
    // The seed is the session's plus the hash of the cell's position text.
    EXPECT_EQ(City::GridCell::PositionText({1.f, 0.f, -2.5f}), "(1.00, 0.00, -2.50)");
    // Index 7 is column 1, row 2 (1 * 5 + 2), hence the position text. The sum is taken in
    // unsigned arithmetic because it may wrap, and signed overflow is undefined.
    EXPECT_EQ(seeds[0][7], static_cast<int>(static_cast<std::uint32_t>(Engine::Hash::Seed("Lakeside")) +
                                            static_cast<std::uint32_t>(Engine::Hash::Seed("(1.00, 0.00, 2.00)"))));
}
