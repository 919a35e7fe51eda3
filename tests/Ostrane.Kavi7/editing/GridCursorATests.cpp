/*
 * Drives the ground cursor with made-up pointer hits and checks what it hands to the sub-tool of
 * the current edit mode. The masked hit is kept inside the map, put at height 0 and, with snapping
 * on, rounded before the tool gets it. OnEnter and OnPointer both depend on the controller's edit
 * mode, and a change of mode takes effect only when the current sub-tool can be released. Two fake
 * tools write to one log, which therefore shows the order of calls across both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/math/VectorExtensions.h"
#include "Ostrane.Kavi7/editing/GridCursorA.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/ToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Ostran::Core::CursorKind;

// A cursor over the rig's 20 × 20 map (points kept within ±9) with two recording ground tools.
class GridCursorATest : public Fakes::ToolRig {
protected:
    void SetUp() override {
        ToolRig::SetUp();
        cursor = Engine::GameObject::Create("Cursor")->AddComponent<GridCursorA>();
        cursor->Init({&build, &parts, controller, grid});
        ground = Engine::GameObject::Create("GroundHit");
    }

    // Uses the same ground object for every hit, so a test can tell that the object is passed on
    // while the point is changed.
    PointerHit GroundAt(Engine::Vector3 point) const { return PointerHit(ground, point, Engine::Vector3::up, false); }

    std::vector<std::string> log;
    Fakes::FakeTool build{"build", &log};
    Fakes::FakeTool parts{"parts", &log};
    GridCursorA* cursor = nullptr;
    Engine::GameObject* ground = nullptr;
};

TEST_F(GridCursorATest, PutsThePointOnTheGroundOneUnitInsideTheMap) {
    struct Case {
        const char* what;
        bool snap;
        Engine::Vector3 hit;
        Engine::Vector3 expected;
    };
    // The map reaches from -10 to 10, so 15 is pulled back to 9 and -30 to -9. Halves round to the
    // even neighbour: 2.5 gives 2 and 8.5 gives 8.
    const std::vector<Case> cases{
        {"inside, raw", false, {3.3f, 2.f, -4.6f}, {3.3f, 0.f, -4.6f}},
        {"one unit inside stays", false, {9.f, 0.f, -9.f}, {9.f, 0.f, -9.f}},
        {"on the edge moves in", false, {10.f, 0.f, -10.f}, {9.f, 0.f, -9.f}},
        {"far outside", false, {15.f, 3.f, -30.f}, {9.f, 0.f, -9.f}},
        {"snapped, halves to even", true, {2.5f, 5.f, 8.5f}, {2.f, 0.f, 8.f}},
        {"snapped from inside the margin", true, {9.4f, 0.f, -9.4f}, {9.f, 0.f, -9.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->SetSnapEnabled(c.snap);
        // This hit differs from all the masked ones, so mixing up the two arguments would show.
        const PointerHit all = GroundAt({1.f, 2.f, 3.f});
        cursor->OnPointer(all, GroundAt(c.hit));
        EXPECT_EQ(build.lastMasked.point, c.expected);
        // The rounded point is filled in with snapping off as well: for a raw x of 3.3 the point
        // stays 3.3 and its rounded twin is 3.
        EXPECT_EQ(build.lastMasked.roundedPoint, Ostran::Core::VectorExtensions::Round(c.expected));
        EXPECT_EQ(build.lastMasked.gameObject(), ground);
        EXPECT_EQ(build.lastAll.point, all.point) << "the hit over all layers passes unchanged";
        EXPECT_EQ(cursor->Position(), c.expected);
    }
}

TEST_F(GridCursorATest, OnAMapNarrowerThanTheMarginsTheLowerBoundIsTestedFirst) {
    // A width of 1.5 gives edges at -0.75 and 0.75, and one unit inwards the bounds cross over.
    // 0.1 is below 0.25 and becomes 0.25, with no second test against the upper bound, which would
    // make it -0.25. 3 passes the lower test and is cut to -0.25.
    grid->SetMapBounds(Engine::Bounds({0, 0, 0}, {1.5f, 1, 1.5f})); // lower bound 0.25, upper -0.25
    struct Case {
        float x, expected;
    };
    for (const Case c : {Case{-3.f, 0.25f}, {0.1f, 0.25f}, {3.f, -0.25f}}) {
        SCOPED_TRACE(c.x);
        cursor->OnPointer({}, GroundAt({c.x, 0.f, c.x}));
        EXPECT_FLOAT_EQ(build.lastMasked.point.x, c.expected);
        EXPECT_FLOAT_EQ(build.lastMasked.point.z, c.expected);
    }
}

TEST_F(GridCursorATest, TheSubToolFollowsTheEditModeOnceTheCurrentOneLetsGo) {
    cursor->OnEnter(nullptr);
    controller->SetEditMode(EditMode::Parts);
    cursor->OnPointer({}, GroundAt({}));
    EXPECT_EQ(cursor->CurrentTool(), &parts);
    EXPECT_EQ(parts.pointerCalls, 1) << "the new sub-tool gets the frame it was chosen in";

    // While parts refuses to let go, the change back to Build has to wait, and the cursor reports
    // the sub-tool's own CanRelease and cursor kind.
    parts.releasable = false;
    parts.cursor = CursorKind::Paint;
    controller->SetEditMode(EditMode::Build);
    cursor->OnPointer({}, GroundAt({}));
    EXPECT_EQ(cursor->CurrentTool(), &parts);
    EXPECT_FALSE(cursor->CanRelease());
    EXPECT_EQ(cursor->GetCursor(), CursorKind::Paint);

    parts.releasable = true;
    cursor->OnPointer({}, GroundAt({}));
    cursor->OnExit(nullptr);
    EXPECT_EQ(cursor->CurrentTool(), nullptr);
    EXPECT_EQ(cursor->GetCursor(), CursorKind::System);
    // The name in brackets is the other tool of the change: exit gets the next tool, enter the
    // previous one, and a dash stands for null. The old tool leaves before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"build.enter(-)", "build.exit(parts)", "parts.enter(build)",
                                             "parts.exit(build)", "build.enter(parts)", "build.exit(-)"}));
}

TEST_F(GridCursorATest, ModesWithoutAGroundToolAreRejected) {
    for (const int mode : {EditMode::Mode1, EditMode::Mode3, EditMode::Mode4}) {
        SCOPED_TRACE(mode);
        controller->SetEditMode(mode);
        EXPECT_THROW(cursor->OnPointer({}, GroundAt({})), Engine::ArgumentOutOfRangeException);
        EXPECT_THROW(cursor->OnEnter(nullptr), Engine::ArgumentOutOfRangeException);
    }
    // The exception comes before any forwarding, so neither tool gets a pointer call for a
    // rejected mode.
    EXPECT_EQ(build.pointerCalls + parts.pointerCalls, 0);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
