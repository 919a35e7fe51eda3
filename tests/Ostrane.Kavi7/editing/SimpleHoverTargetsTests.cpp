/*
 * Compares the small hover targets that have little behaviour of their own: which cursor and cell
 * highlight they ask for, when their objects are active and where they stand. They are driven
 * directly through enter, pointer and exit calls, with no dispatcher and no frames in between. The
 * two follow markers take their place from the masked hit, while the shown marker stays where its
 * owner puts it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/ConfigurableFollowMarker.h"
#include "Ostrane.Kavi7/editing/DefaultFollowMarker.h"
#include "Ostrane.Kavi7/editing/IdleHoverTarget.h"
#include "Ostrane.Kavi7/editing/ShownMarker.h"
#include "Ostrane.Kavi7/editing/StaticCursorMarker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Ostran::Core::CursorKind;

class SimpleHoverTargetsTest : public ::testing::Test {
protected:
    // The lifecycle state is not tied to one fixture object, so it is cleared before and after
    // each test to keep one test's objects out of the next.
    void SetUp() override { Engine::Lifecycle::ResetAll(); }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    template <class T>
    static T& Make(const char* name) {
        return *Engine::GameObject::Create(name)->AddComponent<T>();
    }
    // Makes a new object for each hit, so the hit touches something; a default PointerHit stands
    // for a miss.
    static PointerHit HitAt(Engine::Vector3 point) {
        return PointerHit(Engine::GameObject::Create("Hit"), point, Engine::Vector3::up, false);
    }
};

// What each target answers, and whether its object shows after start-up, after entering and after leaving.
TEST_F(SimpleHoverTargetsTest, AnswersAndVisibilityFollowTheirRoles) {
    auto& configurable = Make<ConfigurableFollowMarker>("Configurable");
    // The cursor and the highlight of this marker are settable, so the Move and true expected in
    // the table are the values given here.
    configurable.SetCursor(CursorKind::Move);
    configurable.SetWantsCellHighlight(true);
    auto& shown = Make<ShownMarker>("Shown");
    shown.SetWantsCellHighlight(true);
    struct Case {
        const char* what;
        IHoverTarget* target;
        Engine::GameObject* object;
        CursorKind cursor;
        bool highlight;
        bool hiddenUntilEntered;
    };
    auto& idle = Make<IdleHoverTarget>("Idle");
    auto& fixed = Make<StaticCursorMarker>("Static");
    auto& follow = Make<DefaultFollowMarker>("Default");
    // The static and the shown marker start inactive and appear only between enter and exit; the
    // other three stay active throughout.
    const std::vector<Case> cases{
        {"idle", &idle, &idle.gameObject(), CursorKind::System, false, false},
        {"static marker", &fixed, &fixed.gameObject(), CursorKind::Paint, true, true},
        {"configurable follow", &configurable, &configurable.gameObject(), CursorKind::Move, true, false},
        {"default follow", &follow, &follow.gameObject(), CursorKind::Select, true, false},
        {"shown marker", &shown, &shown.gameObject(), CursorKind::System, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.target->GetCursor(), c.cursor);
        EXPECT_EQ(c.target->WantsCellHighlight(), c.highlight);
        EXPECT_TRUE(c.target->CanRelease());
        EXPECT_EQ(c.object->activeSelf(), !c.hiddenUntilEntered);
        c.target->OnEnter(nullptr);
        EXPECT_TRUE(c.object->activeSelf());
        c.target->OnExit(nullptr);
        // Leaving restores the state from before entering, so a marker that began visible must not
        // be hidden by OnExit.
        EXPECT_EQ(c.object->activeSelf(), !c.hiddenUntilEntered);
    }
}

TEST_F(SimpleHoverTargetsTest, FollowMarkersStartAtThePreviousTargetThenFollowTheMaskedHit) {
    auto& previous = Make<IdleHoverTarget>("Previous");
    previous.transform().SetPosition({3, 1, 4});
    auto& configurable = Make<ConfigurableFollowMarker>("Configurable");
    auto& follow = Make<DefaultFollowMarker>("Default");
    // Both markers go through the same steps, each starting from its own place at the origin.
    for (IHoverTarget* marker : std::vector<IHoverTarget*>{&configurable, &follow}) {
        SCOPED_TRACE(marker == &follow ? "default" : "configurable");
        marker->OnEnter(nullptr);
        EXPECT_EQ(marker->Position(), Engine::Vector3::zero) << "no previous target: stays put";
        marker->OnEnter(&previous);
        EXPECT_EQ(marker->Position(), Engine::Vector3(3, 1, 4));
        marker->OnPointer(HitAt({9, 9, 9}), HitAt({5, 0, -2}));
        EXPECT_EQ(marker->Position(), Engine::Vector3(5, 0, -2)) << "the masked hit, not the one over all layers";
        // The marker keeps no earlier point of its own, so a miss takes it from (5, 0, -2) to
        // zero; a caller that wants the last ground point held has to pass it again.
        marker->OnPointer(HitAt({9, 9, 9}), PointerHit{});
        EXPECT_EQ(marker->Position(), Engine::Vector3::zero) << "a masked miss carries the zero point";
    }
}

TEST_F(SimpleHoverTargetsTest, ShownMarkerIsPlacedByItsOwnerNotByThePointer) {
    auto& shown = Make<ShownMarker>("Shown");
    shown.OnEnter(nullptr);
    // Set after entering and different from the hit at (1, 1, 1), so the final position tells
    // whether the owner or the pointer decided it.
    shown.SetPosition({2, 0, 7});
    shown.OnPointer(HitAt({1, 1, 1}), HitAt({1, 1, 1}));
    EXPECT_EQ(shown.Position(), Engine::Vector3(2, 0, 7));
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
