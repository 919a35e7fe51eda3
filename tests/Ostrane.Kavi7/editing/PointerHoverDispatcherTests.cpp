/*
 * Checks how pointer hits over buildings are shared out between the move, rotate, height and
 * remove handles and a recording default tool. The dispatcher combines the controller's edit mode
 * with the height of the hit on the building to pick a tool. It forwards the unmasked hit together
 * with a masked hit that is flattened to the ground and kept inside the map. A handle that cannot
 * release keeps the pointer whatever is touched next. The real handles show which one is chosen,
 * and the fake default tool shows what they are given.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/ClickEditToolB.h"
#include "Ostrane.Kavi7/editing/HeightTool.h"
#include "Ostrane.Kavi7/editing/MoveHandleTool.h"
#include "Ostrane.Kavi7/editing/PointerHoverDispatcher.h"
#include "Ostrane.Kavi7/editing/RotateToolB.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// The building dispatcher with the real handles over buildings of height 2 (their lower part ends at 0.66,
// the top band starts 0.5 below the collider's top at 1.5), a recording default tool and a 20 × 20 map
// round the origin.
class PointerHoverDispatcherTest : public Fakes::BuildingToolTest {
protected:
    void SetUp() override {
        BuildingToolTest::SetUp();
        grid = Engine::GameObject::Create("Ground")->AddComponent<City::WorldGrid>();
        // Centred on the origin, so x and z run from -10 to 10; with one unit kept free at the
        // edge, points are held between -9 and 9.
        grid->SetMapBounds(Engine::Bounds({0, 0, 0}, {20, 4, 20}));
        move = Engine::GameObject::Create("Move")->AddComponent<MoveHandleTool>();
        move->Setup(Services(), &container.Resolve<MoveBuildingCommand::Factory>());
        height = Engine::GameObject::Create("Height")->AddComponent<HeightTool>();
        height->Setup(Services(), &container.Resolve<SetBuildingHeightCommand::Factory>());
        rotate = Engine::GameObject::Create("Rotate")->AddComponent<RotateToolB>();
        rotate->Setup(Services(), &container.Resolve<RotateBuildingCommand::Factory>());
        remover = Engine::GameObject::Create("Remover")->AddComponent<ClickEditToolB>();
        remover->Init({{1, 0, 0, 1},
                       nullptr,
                       nullptr,
                       "attach",
                       "click",
                       nullptr,
                       nullptr,
                       controller,
                       &container.Resolve<RemoveBuildingCommand::Factory>(),
                       &cues});
        Frame();
        dispatcher = Engine::GameObject::Create("Buildings")->AddComponent<PointerHoverDispatcher>();
        // The tools and the grid are passed as plain pointers, so they have to be set up before
        // this and stay alive for as long as the dispatcher is used.
        dispatcher->Init({&fallback, move, rotate, height, remover, grid, controller});
        first = &SpawnBuilding({3, 0, 3});
        second = &SpawnBuilding({-4, 0, 5});
    }

    // One frame over `building` at height y (both rays hit it).
    void Over(City::Building& building, float y) {
        // A little off the centre: the first building at (3, 0, 3) is hit at x 3.2 and z 2.6, so
        // the hit point is not simply the building's own position.
        const Engine::Vector3 point = building.transform().position() + Engine::Vector3{0.2f, 0.f, -0.4f};
        Over(&building.gameObject(), {point.x, y, point.z});
    }
    // No frame is advanced here, so a test that presses has to call Frame itself before the hit
    // that should see the press.
    void Over(Engine::GameObject* object, Engine::Vector3 point) {
        const PointerHit hit(object, point, Engine::Vector3::up, false);
        dispatcher->OnPointer(hit, hit);
    }
    // Read from the height controller rather than written as 2, so the cases at the top follow the
    // building's actual height.
    [[nodiscard]] static float TopOf(City::Building& building) {
        return building.GetComponent<City::HeightController>()->GetTopPosition().y;
    }

    Log log;
    Fakes::FakeTool fallback{"default", &log};
    City::WorldGrid* grid = nullptr;
    MoveHandleTool* move = nullptr;
    HeightTool* height = nullptr;
    RotateToolB* rotate = nullptr;
    ClickEditToolB* remover = nullptr;
    PointerHoverDispatcher* dispatcher = nullptr;
    City::Building* first = nullptr;
    City::Building* second = nullptr;
};

TEST_F(PointerHoverDispatcherTest, WhereThePointerTouchesTheBuildingPicksTheHandle) {
    struct Case {
        const char* what;
        int mode;
        float y; // negative: the top
        IHoverTarget* expected;
    };
    // The end of the lower part still belongs to it: height 2 gives 0.66, and a hit at exactly
    // that y picks move. 0.8 lies between 0.66 and 1.5 and picks rotate, and the top at 2 picks
    // height. In modes 1, 3 and 4 the default tool stays, whether the hit is at 0.1, at the top or
    // at 1.2.
    const float lowerPart = 2.f * City::PlacementProbe::BaseShare;
    const std::vector<Case> cases{
        {"foot", EditMode::Build, 0.1f, move},
        {"exactly the end of the lower part", EditMode::Build, lowerPart, move},
        {"between the lower part and the top band", EditMode::Build, 0.8f, rotate},
        {"the top band", EditMode::Build, -1.f, height},
        {"removing, at the foot", EditMode::Parts, 0.1f, remover},
        {"mode 1", EditMode::Mode1, 0.1f, &fallback},
        {"mode 3", EditMode::Mode3, -1.f, &fallback},
        {"mode 4", EditMode::Mode4, 1.2f, &fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->SetEditMode(c.mode);
        // Entering and leaving around each case makes the choice start afresh, with no handle left
        // over from the case before.
        dispatcher->OnEnter(nullptr);
        Over(*first, c.y < 0.f ? TopOf(*first) : c.y);
        EXPECT_EQ(dispatcher->CurrentTool(), c.expected);
        dispatcher->OnExit(nullptr);
    }
}

TEST_F(PointerHoverDispatcherTest, AnotherBuildingIsReachedThroughTheDefaultToolInOneFrame) {
    Over(*first, 0.8f);
    ASSERT_EQ(dispatcher->CurrentTool(), rotate);
    // Drops what the first hover logged, so the check below sees the change of building alone.
    log.clear();
    Over(*second, 0.8f);
    // Rotate is expected both before and after, so the current tool alone would not reveal a
    // change; the building and the default tool's log do. A single pointer call goes from rotate
    // to the default tool and back to rotate.
    EXPECT_EQ(dispatcher->CurrentTool(), rotate);
    EXPECT_EQ(rotate->building(), second);
    EXPECT_EQ(log, (Log{"default.enter(-)", "default.exit(-)"}));
}

TEST_F(PointerHoverDispatcherTest, APartOnlyLeadsToTheBuildingItHangsOnDirectly) {
    // Mounted is a direct child of the building's transform, while loose has no parent and so no
    // building to lead to.
    Engine::GameObject& mounted = *Engine::GameObject::Create("Mounted", &first->transform());
    mounted.AddComponent<City::BuildingPart>();
    Engine::GameObject& loose = *Engine::GameObject::Create("Loose");
    loose.AddComponent<City::BuildingPart>();
    // The hit is on the part, but its y of 0.8 is judged against the building, which puts it in
    // the rotate band.
    Over(&mounted, {3, 0.8f, 3});
    EXPECT_EQ(rotate->building(), first);
    Over(&loose, {8, 0.8f, 8});
    EXPECT_EQ(dispatcher->CurrentTool(), rotate) << "nothing changes for a part without a building";
    EXPECT_EQ(rotate->building(), first);
}

TEST_F(PointerHoverDispatcherTest, AHandleThatHoldsThePointerKeepsItAcrossBandsAndBuildings) {
    // The move handle has to be current before the press, otherwise the press would not be its
    // own.
    Over(*first, 0.2f);
    ASSERT_EQ(dispatcher->CurrentTool(), move);
    Press();
    Frame();
    Over(*first, 0.2f); // pressed on the handle: it holds the pointer
    ASSERT_FALSE(move->CanRelease());
    Frame();
    // On their own these two hits would pick the height handle and then rotate on the second
    // building; both are held off because move cannot release.
    Over(*first, TopOf(*first));
    Over(*second, 0.8f);
    EXPECT_EQ(dispatcher->CurrentTool(), move);
    EXPECT_EQ(move->building(), first);
}

TEST_F(PointerHoverDispatcherTest, TheHandlesGetTheMaskedHitOnTheGroundInsideTheMap) {
    // Keeps the default tool in charge: the hits are on a building and would otherwise go to a
    // real handle, while the fake is the one that records what it is given.
    fallback.releasable = false;
    const PointerHit all(&first->gameObject(), {3, 1, 3}, Engine::Vector3::up, false);
    dispatcher->OnPointer(all, PointerHit(&first->gameObject(), {14.f, 3.f, -2.5f}, Engine::Vector3::up, false));
    // The masked point goes from (14, 3, -2.5) to (9, 0, -2.5): x is clamped, y is flattened and z
    // is already inside. The rounded point agrees with that result, with -2.5 going to the even
    // -2.
    EXPECT_EQ(fallback.lastMasked.point, Engine::Vector3(9, 0, -2.5f));
    EXPECT_EQ(fallback.lastMasked.roundedPoint, Engine::Vector3(9, 0, -2));
    // The unmasked hit is passed on as it came, still at y 1.
    EXPECT_EQ(fallback.lastAll.point, all.point);
    EXPECT_EQ(dispatcher->Position(), Engine::Vector3(9, 0, -2.5f));
}

// A drag that crosses a gap in the pick mask must not see the zero point of the miss (which the map
// clamp would leave near the origin): the handles get the last ground point again.
TEST_F(PointerHoverDispatcherTest, AFrameWithoutAMaskedHitRepeatsTheLastGroundPoint) {
    fallback.releasable = false; // a drag under way
    const PointerHit all(&first->gameObject(), {3, 1, 3}, Engine::Vector3::up, false);
    // Sets the ground point that is to be repeated; (6, 0, 7) lies inside the limits, so it
    // reaches the tool unaltered.
    dispatcher->OnPointer(all, PointerHit(&first->gameObject(), {6.f, 0.f, 7.f}, Engine::Vector3::up, false));
    dispatcher->OnPointer({}, {});
    EXPECT_EQ(fallback.lastMasked.point, Engine::Vector3(6, 0, 7));
    // The object is repeated along with the point, so the tool still receives a hit and not a
    // miss.
    EXPECT_EQ(fallback.lastMasked.gameObject(), &first->gameObject());
    EXPECT_EQ(dispatcher->Position(), Engine::Vector3(6, 0, 7));
    EXPECT_EQ(fallback.pointerCalls, 2) << "the frame still reaches the handle, so a release there is seen";
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
