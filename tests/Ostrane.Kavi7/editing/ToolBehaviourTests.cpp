/*
 * Exercises the helpers in ToolBehaviour: picking on a plane, the pop-in scale, colour tweens,
 * first-use signals, releasing a sub-tool and copying a ghost mesh. Tweens advance only when a
 * test calls Step or TweenManager::Update, so each check sees an exact moment of an animation.
 * Tweens and object lifecycles are global state, so the fixture resets both before and after each
 * test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"

namespace Ostrane::Kavi7::Editing {
namespace {

class RecordingCues final : public App::IAudioCuePlayer {
public:
    // Copies the text into a string of its own, since a string_view does not keep its characters
    // alive.
    void PlayOneShot(std::string_view cue) override { played.emplace_back(cue); }
    void SetTrack(Engine::Object*) override {}
    std::vector<std::string> played;
};

class ToolBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }
    // Passes dt as both scaled and unscaled time, so it cannot show which of the two a tween
    // follows. PopInIgnoresTheTimeScale calls Update itself for that reason.
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Engine::TweenManager::Update(Engine::UpdateType::Normal, dt, dt);
        }
    }
    RecordingCues cues;
};

TEST(ToolBehaviourPlanePick, HitsInFrontOnlyAndTreatsATinyNormalAsNone) {
    const Engine::Ray down({0, 10, 0}, {0, -1, 0});
    struct Case {
        const char* what;
        Engine::Ray ray;
        Engine::Vector3 anchor;
        Engine::Vector3 normal;
        bool hit;
        Engine::Vector3 point;
    };
    // The ray falls from y = 10. The first plane lies at y = 2, so the hit is 8 away at (0, 2, 0),
    // even though the anchor is off the ray and the normal has length 3. The plane at y = 12 is
    // above the origin of the ray and would need a negative distance.
    const std::vector<Case> cases{
        {"in front", down, {5, 2, 5}, {0, 3, 0}, true, {0, 2, 0}},
        {"parallel", Engine::Ray({0, 10, 0}, {1, 0, 0}), {0, 2, 0}, {0, 1, 0}, false, {}},
        {"behind", down, {0, 12, 0}, {0, 1, 0}, false, {}},
        {"normal below the cutoff", down, {0, 2, 0}, {0, 9e-6f, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pick = ToolBehaviour::PickOnPlane(c.ray, c.anchor, c.normal);
        EXPECT_EQ(pick.hit, c.hit);
        EXPECT_EQ(pick.point, c.point);
        // A miss reports distance zero as well as a zero point, so callers have to test hit and
        // cannot tell a miss from the numbers.
        EXPECT_FLOAT_EQ(pick.distance, c.hit ? 8.0f : 0.0f);
    }
}

TEST_F(ToolBehaviourTest, PopInTwiceRestartsFromThreeQuartersAndKillsTheFirstWithoutCompleting) {
    Engine::GameObject& tool = *Engine::GameObject::Create("Tool");
    Engine::Transform& transform = tool.transform();
    ToolBehaviour::PopIn(transform, &cues, "attach");
    EXPECT_FLOAT_EQ(transform.localScale().x, 0.75f);
    // Short enough to leave the tween unfinished, so that the second PopIn interrupts a running
    // one.
    Step(0.05f);
    const float midway = transform.localScale().x;
    EXPECT_GT(midway, 0.75f);
    EXPECT_LT(midway, 1.0f);
    ToolBehaviour::PopIn(transform, &cues, "attach");
    EXPECT_FLOAT_EQ(transform.localScale().x, 0.75f) << "the first tween was not completed";
    // The first tween must be gone, not merely overtaken, or two would write the same scale.
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 1);
    Step(0.2f);
    EXPECT_FLOAT_EQ(transform.localScale().x, 1.0f);
    EXPECT_EQ(cues.played, (std::vector<std::string>{"attach", "attach"}));
}

TEST_F(ToolBehaviourTest, PopInIgnoresTheTimeScale) {
    Engine::GameObject& tool = *Engine::GameObject::Create("Tool");
    // A null cue player and an empty cue are accepted: the scale still animates without sound.
    ToolBehaviour::PopIn(tool.transform(), nullptr, {});
    Engine::TweenManager::Update(Engine::UpdateType::Normal, 0.0f, 0.2f); // paused game, real time runs
    EXPECT_FLOAT_EQ(tool.transform().localScale().x, 1.0f);
}

TEST_F(ToolBehaviourTest, ASecondPressCompletesTheFirstColourTweenBeforeStartingAgain) {
    Engine::Color colour = Engine::Color::white;
    // The gizmo reaches the colour only through these two callbacks. They capture the local by
    // reference, so it is declared first and outlives the gizmo.
    ToolBehaviour::GizmoColour gizmo([&] { return colour; }, [&](Engine::Color c) { colour = c; });
    const Engine::Color highlight(1, 0, 0, 1);
    gizmo.TweenTo(highlight);
    Step(0.05f);
    EXPECT_NE(colour, highlight);
    // Finishing the first tween puts the colour at its end value. The new tween then runs from
    // highlight to highlight, so the jump can be seen without another Step.
    gizmo.TweenTo(highlight);
    EXPECT_EQ(colour, highlight) << "jumped to the end of the first tween";
    gizmo.TweenTo(Engine::Color::white);
    Step(0.3f);
    EXPECT_EQ(colour, Engine::Color::white);
}

TEST_F(ToolBehaviourTest, ClickFlashReleasesAtOnceAndAgainWhenItEnds) {
    Engine::Color colour = Engine::Color::white;
    ToolBehaviour::ClickFlash flash([&] { return colour; }, [&](Engine::Color c) { colour = c; });
    bool release = false;
    // No flash has run yet, so there is nothing to complete. The call must cope with that, as on a
    // tool's first click.
    flash.CompletePrevious();
    // The flag is taken by reference and written again when the flash ends, so it has to live as
    // long as the tween.
    flash.Flash(Engine::Color(0, 1, 0, 1), release, &cues, "click");
    EXPECT_TRUE(release);
    release = false; // the tool took the pointer again meanwhile
    Step(0.3f);
    EXPECT_TRUE(release);
    EXPECT_FALSE(flash.current().IsActive());
    EXPECT_EQ(cues.played, (std::vector<std::string>{"click"}));
}

TEST_F(ToolBehaviourTest, FirstUseFiresOncePerTool) {
    struct UsedSignal {};
    Engine::SignalBus signals;
    signals.DeclareSignal<UsedSignal>();
    int fired = 0;
    (void)signals.Subscribe<UsedSignal>([&] { ++fired; });
    // Each object remembers for itself whether it has fired. Two calls on first count once and
    // second adds one, which gives 2.
    ToolBehaviour::FirstUse<UsedSignal> first;
    ToolBehaviour::FirstUse<UsedSignal> second;
    first.Fire(&signals);
    first.Fire(&signals);
    second.Fire(&signals);
    EXPECT_EQ(fired, 2);
}

TEST_F(ToolBehaviourTest, ReleasingASubToolLeavesOneThatHoldsThePointer) {
    std::vector<std::string> log;
    Fakes::FakeTool sub("sub", &log);
    ToolHoverTracker tracker(&sub);
    sub.releasable = false;
    // While the sub-tool refuses to release, the tracker keeps it and no exit is logged. The log
    // at the end therefore holds a single exit.
    ToolBehaviour::ReleaseSubTool(tracker);
    EXPECT_EQ(tracker.Current(), &sub);
    sub.releasable = true;
    ToolBehaviour::ReleaseSubTool(tracker);
    EXPECT_EQ(tracker.Current(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"sub.enter(-)", "sub.exit(-)"}));
}

TEST_F(ToolBehaviourTest, GhostTakesTheModelsMeshAndPose) {
    auto mesh = std::make_shared<Engine::Mesh>("Model");
    Engine::GameObject& part = *Engine::GameObject::Create("Part");
    part.transform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    Engine::GameObject& modelObject = *Engine::GameObject::Create("Model", &part.transform());
    modelObject.transform().SetLocalPosition({1, 0, 0});
    modelObject.transform().SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    modelObject.transform().SetLocalScale({2, 2, 2});
    auto* model = modelObject.AddComponent<Engine::MeshFilter>();
    model->SetSharedMesh(mesh);
    auto* ghost = Engine::GameObject::Create("Ghost")->AddComponent<Engine::MeshFilter>();
    ToolBehaviour::CopyGhost(model, *ghost);
    EXPECT_EQ(ghost->sharedMesh(), mesh.get());
    // The ghost has no parent, so its local position is its world position. The part's turn of 90
    // degrees about Y carries the model's local (1, 0, 0) to (0, 0, -1).
    const Engine::Vector3 local = ghost->gameObject().transform().localPosition();
    EXPECT_NEAR(local.x, 0.0f, 1e-5f);
    EXPECT_NEAR(local.z, -1.0f, 1e-5f);
    // Compared in world space, where the turns of part and model add up to 180 degrees; the
    // model's local rotation alone would give 90.
    EXPECT_EQ(ghost->gameObject().transform().rotation(), modelObject.transform().rotation());
    EXPECT_EQ(ghost->gameObject().transform().localScale(), Engine::Vector3(2, 2, 2));

    Engine::LogCapture capture;
    // A missing model logs one error and leaves the ghost with the mesh it had.
    ToolBehaviour::CopyGhost(nullptr, *ghost);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(ghost->sharedMesh(), mesh.get());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
