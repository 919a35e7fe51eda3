/*
 * Runs particle systems under the frame loop with fixed time steps and compares particle counts,
 * positions and states with values worked out by hand. MakeSystem gives a quiet system whose
 * particles hardly ever die, and each test then turns on the one thing it studies. Systems start
 * playing on their first tick, so tests that call Emit tick once before it. Loops over cases call
 * ResetRuntime first, which starts each case from an empty scene; pointers from the previous case
 * must not be used after it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/render/CameraMath.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine {
namespace {

class ParticleSystemTest : public Tests::RuntimeTest {
protected:
    // A system that emits only what a test asks for: long-lived, motionless particles.
    static ParticleSystem* MakeSystem(float rate, const char* name = "Particles") {
        GameObject* object = GameObject::Create(name);
        auto* system = object->AddComponent<ParticleSystem>();
        // A hundred seconds outlasts the few that the tests simulate, so counts only grow unless a
        // test shortens the lifetime.
        system->main().startLifetime = 100.0f;
        system->main().startSpeed = 0.0f;
        system->emission().rateOverTime = rate;
        return system;
    }
    // Returns copies in storage order, so a result can be kept and compared after later ticks have
    // changed the system.
    static std::vector<Vector3> Positions(const ParticleSystem& system) {
        std::vector<Vector3> out;
        for (const Particle& p : system.GetParticles()) {
            out.push_back(p.position);
        }
        return out;
    }
};

TEST_F(ParticleSystemTest, EmitsRateTimesSimulatedTimeFromTheFirstFrame) {
    struct Case {
        float rate, dt;
        int frames, expected;
    };
    // Expected is the whole part of rate * dt * frames, and the fraction carries over between
    // frames: 3/s at 0.25 s gives 0.75, so none after one frame, then 1.5, so one after two. Steps
    // of 0.1 and 1/60 are not exact in binary, yet their sums must still reach the full 20.
    for (const Case c : {Case{10, 0.1f, 20, 20},
                         {10, 1.0f / 60.0f, 120, 20},
                         {25, 0.02f, 50, 25},
                         {0.5f, 0.25f, 16, 2},
                         {3, 0.25f, 1, 0},
                         {3, 0.25f, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s, dt " << c.dt << " x" << c.frames);
        ResetRuntime();
        ParticleSystem* system = MakeSystem(c.rate);
        Ticks(c.frames, c.dt);
        EXPECT_EQ(system->particleCount(), c.expected);
        EXPECT_TRUE(system->isPlaying()) << "plays on awake";
    }
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesInEveryCycle) {
    ParticleSystem* system = MakeSystem(0);
    system->main().duration = 1.0f;
    // The burst at 2.0 lies beyond the one-second cycle, so it must not fire.
    system->emission().bursts = {{0.0f, 5}, {0.5f, 3}, {2.0f, 100}};
    // A cycle is eight frames of 0.125 s. A burst fires in the frame that starts at its time:
    // frame 4 ends at 0.5 and still shows 5, frame 5 adds 3. Frame 9 opens the second cycle with 5
    // more, and frame 13 reaches 13 + 3 = 16.
    const int expectedAfterFrame[] = {5, 5, 5, 5, 8, 8, 8, 8, 13, 13, 13, 13, 16};
    for (int frame = 0; frame < 13; ++frame) {
        FrameLoop::Tick(0.125f);
        EXPECT_EQ(system->particleCount(), expectedAfterFrame[frame]) << "frame " << frame + 1;
    }
    // 13 * 0.125 = 1.625 s in all, less one full cycle.
    EXPECT_FLOAT_EQ(system->time(), 0.625f) << "time is within the current cycle";
}

TEST_F(ParticleSystemTest, MaxParticlesCapsRateBurstsAndEmit) {
    // The first tick alone asks for 100 by rate and 500 by burst. No particle dies during the
    // test, so no room opens under the cap later.
    ParticleSystem* system = MakeSystem(1000);
    system->main().maxParticles = 50;
    system->emission().bursts = {{0.0f, 500}};
    Ticks(3, 0.1f);
    EXPECT_EQ(system->particleCount(), 50);
    system->Emit(10);
    EXPECT_EQ(system->particleCount(), 50);
}

TEST_F(ParticleSystemTest, ParticlesDieWhenTheirLifetimeRunsOut) {
    struct Case {
        float lifetime, dt;
        int framesAlive;
    };
    // A particle is gone in the tick in which its age reaches its lifetime. With 1.0 and steps of
    // 0.25 it survives three ticks and dies in the fourth; with 0.6 it is alive at 0.5 and gone at
    // 0.75; with 0.1 it does not outlast the first tick.
    for (const Case c : {Case{1.0f, 0.25f, 3}, {0.5f, 0.25f, 1}, {0.6f, 0.25f, 2}, {0.1f, 0.25f, 0}}) {
        SCOPED_TRACE(c.lifetime);
        ResetRuntime();
        ParticleSystem* system = MakeSystem(0);
        system->main().startLifetime = c.lifetime;
        system->main().loop = false;
        // Shorter than any step used here, so emission is over before the particles are added and
        // the last death can end playback.
        system->main().duration = 0.05f;
        FrameLoop::Tick(c.dt); // awake: plays, emits nothing
        system->Emit(4);
        for (int frame = 0; frame < c.framesAlive; ++frame) {
            FrameLoop::Tick(c.dt);
            EXPECT_EQ(system->particleCount(), 4) << "frame " << frame + 1;
        }
        FrameLoop::Tick(c.dt);
        EXPECT_EQ(system->particleCount(), 0);
        EXPECT_FALSE(system->isPlaying()) << "a finished system with no particles left is stopped";
    }
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveStopAndClearRemovesThem) {
    ParticleSystem* system = MakeSystem(10);
    system->main().startLifetime = 1.0f;
    Ticks(4, 0.125f); // 5 particles
    ASSERT_EQ(system->particleCount(), 5);

    system->Stop();
    EXPECT_FALSE(system->isEmitting());
    EXPECT_TRUE(system->isPlaying()) << "still playing while particles live";
    EXPECT_EQ(system->particleCount(), 5);
    // Now at 1.0 s. The five were born after time 0 and by 0.5 s, so none has lived its full
    // second yet.
    Ticks(4, 0.125f);
    EXPECT_EQ(system->particleCount(), 5) << "no new particles";
    FrameLoop::Tick(0.125f);
    EXPECT_EQ(system->particleCount(), 4) << "the first one died";
    // The ninth tick, at 1.125 s, took the first; the twelfth, at 1.5 s, takes the last, and with
    // it the playing state.
    Ticks(3, 0.125f);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());

    // Playing after the natural end starts over, with five particles again after half a second.
    system->Play();
    Ticks(4, 0.125f);
    ASSERT_EQ(system->particleCount(), 5);
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());
    // Further ticks show that clearing also ended emission.
    Ticks(2, 0.125f);
    EXPECT_EQ(system->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAfterItsDuration) {
    ParticleSystem* system = MakeSystem(10);
    system->main().loop = false;
    system->main().duration = 1.0f;
    // Eight steps make exactly the duration of 1.0 s, so the full 10 are emitted and the next
    // eight ticks add none.
    Ticks(8, 0.125f);
    EXPECT_EQ(system->particleCount(), 10);
    EXPECT_FALSE(system->isEmitting());
    Ticks(8, 0.125f);
    EXPECT_EQ(system->particleCount(), 10);
    // Emission has ended but the particles live on, and that keeps the system playing.
    EXPECT_TRUE(system->isPlaying());
}

TEST_F(ParticleSystemTest, PauseFreezesAndSimulateFastForwardsThenPauses) {
    ParticleSystem* system = MakeSystem(10);
    Ticks(4, 0.125f);
    system->Pause();
    Ticks(4, 0.125f);
    EXPECT_EQ(system->particleCount(), 5);
    EXPECT_TRUE(system->isPaused());
    // Play after Pause carries on from where it was: 5 more join the 5 already there.
    system->Play();
    Ticks(4, 0.125f);
    EXPECT_EQ(system->particleCount(), 10);

    // A restart gives 10/s * 2 s = 20; carrying on would have given 30.
    system->Simulate(2.0f);
    EXPECT_EQ(system->particleCount(), 20) << "restarted, then two seconds";
    EXPECT_TRUE(system->isPaused());
    Ticks(2, 0.5f);
    EXPECT_EQ(system->particleCount(), 20);
    EXPECT_THROW(system->Simulate(-1.0f), ArgumentOutOfRangeException);
    // NaN compares false with everything, so a plain check for less than zero would let it
    // through.
    EXPECT_THROW(system->Simulate(NAN), ArgumentOutOfRangeException);
}

TEST_F(ParticleSystemTest, ControlCallsReachChildSystemsWhenAsked) {
    ParticleSystem* parent = MakeSystem(10, "Parent");
    ParticleSystem* child = MakeSystem(10, "Child");
    child->transform().SetParent(&parent->transform());
    Ticks(2, 0.125f);
    // The first argument says whether children are included. With false the child goes on
    // emitting.
    parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isEmitting());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 0);
    // Without an argument, Play includes the children.
    parent->Play();
    EXPECT_TRUE(child->isEmitting());
}

TEST_F(ParticleSystemTest, ASeedReplaysTheSameParticles) {
    // Speed, size and direction are all drawn at random here, so the seed shows in the positions.
    // It is set before the first tick, which is when the first numbers are drawn.
    auto make = [](int seed) {
        ParticleSystem* system = MakeSystem(20);
        system->main().startSpeed = ParticleRange(1.0f, 3.0f);
        system->main().startSize = ParticleRange(0.5f, 2.0f);
        system->shape().shapeType = ParticleSystemShapeType::Sphere;
        system->SetRandomSeed(seed);
        return system;
    };
    ParticleSystem* a = make(7);
    ParticleSystem* b = make(7);
    ParticleSystem* c = make(8);
    Ticks(10, 0.1f);
    ASSERT_EQ(a->particleCount(), 20);
    EXPECT_EQ(Positions(*a), Positions(*b));
    EXPECT_NE(Positions(*a), Positions(*c));

    const std::vector<Vector3> first = Positions(*a);
    // Clearing brings the system fully to a stop; the replay below depends on starting from that
    // state.
    a->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    a->Play();
    Ticks(10, 0.1f);
    EXPECT_EQ(Positions(*a), first) << "a restart from stopped draws the same sequence";
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindLocalOnesFollowTheObject) {
    for (const auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
        SCOPED_TRACE(static_cast<int>(space));
        ResetRuntime();
        ParticleSystem* system = MakeSystem(0);
        system->main().simulationSpace = space;
        system->shape().shapeType = ParticleSystemShapeType::Box;
        system->transform().SetPosition({2, 0, 0});
        FrameLoop::Tick(0.1f);
        system->Emit(8);
        // Kept in world coordinates for both spaces. Local particles store positions relative to
        // the object, so they pass through its transform first.
        std::vector<Vector3> before;
        for (const Particle& p : system->GetParticles()) {
            before.push_back(space == ParticleSystemSimulationSpace::World
                                 ? p.position
                                 : system->transform().TransformPoint(p.position));
        }
        system->transform().SetPosition({7, 0, 0});
        FrameLoop::Tick(0.1f);
        const auto particles = system->GetParticles();
        ASSERT_EQ(particles.size(), before.size());
        for (size_t i = 0; i < particles.size(); ++i) {
            const Vector3 world = space == ParticleSystemSimulationSpace::World
                                      ? particles[i].position
                                      : system->transform().TransformPoint(particles[i].position);
            const float moved = world.x - before[i].x;
            // The particles have no speed of their own, so any shift comes from the object's move
            // from 2 to 7: 5 for local particles, 0 for world ones.
            EXPECT_NEAR(moved, space == ParticleSystemSimulationSpace::World ? 0.0f : 5.0f, 1e-4f);
            EXPECT_LE(std::fabs(before[i].x - 2.0f), 0.5f) << "born inside the box around the object";
        }
    }
}

TEST_F(ParticleSystemTest, GravityPullsDownInWorldSpaceWhateverTheRotation) {
    ParticleSystem* system = MakeSystem(0);
    system->main().gravityModifier = 2.0f;
    system->shape().enabled = false;
    // Turned like this, the local axes no longer match the world's, so gravity applied along local
    // -y would show up in z.
    system->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    FrameLoop::Tick(0.1f);
    system->Emit(1);
    Ticks(4, 0.25f);
    // Particles are simulated in local space here, so the velocity is turned back to world axes.
    // After 4 * 0.25 = 1 s it should be -9.81 * 2 = -19.62 along y.
    const Vector3 velocity = system->transform().TransformDirection(system->GetParticles()[0].velocity);
    EXPECT_NEAR(velocity.y, -9.81f * 2.0f * 1.0f, 1e-3f);
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, OverLifetimeModulesScaleSizeAndColour) {
    ParticleSystem* system = MakeSystem(0);
    system->main().startLifetime = 1.0f;
    system->main().startSize = 2.0f;
    system->sizeOverLifetime().enabled = true;
    // The curve falls from 1 at birth to 0 at death and multiplies the start size.
    system->sizeOverLifetime().size = AnimationCurve::Linear(0, 1, 1, 0);
    system->colorOverLifetime().enabled = true;
    const GradientColorKey colors[] = {{Color::white, 0.0f}, {Color::white, 1.0f}};
    const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    system->colorOverLifetime().color.SetKeys(colors, alphas);
    FrameLoop::Tick(0.1f);
    system->Emit(1);
    EXPECT_FLOAT_EQ(system->GetParticles()[0].size, 2.0f);
    // At 0.75 of a one-second life the curve and the alpha are both at 0.25, so the size is 2 *
    // 0.25 = 0.5.
    Ticks(3, 0.25f);
    EXPECT_NEAR(system->GetParticles()[0].size, 0.5f, 1e-4f);
    EXPECT_NEAR(system->GetParticles()[0].color.a, 0.25f, 1e-3f);
}

TEST_F(ParticleSystemTest, AnInactiveObjectDoesNotSimulate) {
    ParticleSystem* system = MakeSystem(10);
    Ticks(4, 0.125f);
    system->gameObject().SetActive(false);
    // While inactive the half second does not count, and it is not caught up afterwards: the total
    // ends at 10, not 15.
    Ticks(4, 0.125f);
    EXPECT_EQ(system->particleCount(), 5);
    system->gameObject().SetActive(true);
    Ticks(4, 0.125f);
    EXPECT_EQ(system->particleCount(), 10);
}

TEST_F(ParticleSystemTest, ShapesStartParticlesInsideThemHeadingOutwards) {
    for (const auto type : {ParticleSystemShapeType::Sphere, ParticleSystemShapeType::Hemisphere,
                            ParticleSystemShapeType::Cone, ParticleSystemShapeType::Circle}) {
        SCOPED_TRACE(static_cast<int>(type));
        ResetRuntime();
        ParticleSystem* system = MakeSystem(0);
        system->main().startSpeed = 1.0f;
        system->shape().shapeType = type;
        system->shape().radius = 2.0f;
        system->shape().angle = 30.0f;
        FrameLoop::Tick(0.1f);
        // No tick follows, so positions and velocities are those at birth. Two hundred samples
        // give the random shapes a fair chance to show a stray one.
        system->Emit(200);
        for (const Particle& p : system->GetParticles()) {
            EXPECT_LE(p.position.magnitude(), 2.0f + 1e-4f);
            EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
            if (type == ParticleSystemShapeType::Hemisphere) {
                EXPECT_GE(p.position.z, 0.0f);
            }
            if (type == ParticleSystemShapeType::Cone) {
                // The speed is 1, so z is the cosine of the angle to the cone's axis; staying
                // within 30 degrees means z is at least about 0.866.
                EXPECT_GE(p.velocity.z, std::cos(30.0f * Mathf::Deg2Rad) - 1e-4f) << "within the cone's angle";
                EXPECT_FLOAT_EQ(p.position.z, 0.0f);
            }
            if (type == ParticleSystemShapeType::Circle) {
                EXPECT_FLOAT_EQ(p.position.z, 0.0f);
                EXPECT_FLOAT_EQ(p.velocity.z, 0.0f);
            }
        }
    }
}

TEST_F(ParticleSystemTest, FramesGoOnSafelyAfterSystemsAreDestroyed) {
    ParticleSystem* deferred = MakeSystem(10);
    ParticleSystem* immediate = MakeSystem(10);
    ParticleSystem* kept = MakeSystem(10);
    Ticks(2, 0.125f);
    // The first call destroys the whole object later, the second only the component and at once.
    // The frame loop has to cope with both.
    Destroy(&deferred->gameObject());
    DestroyImmediate(immediate);
    Ticks(2, 0.125f); // the sanitizer build catches any use of the freed systems
    // The survivor missed no tick: 10/s * 4 * 0.125 s = 5.
    EXPECT_EQ(kept->particleCount(), 5);
}

TEST_F(ParticleSystemTest, DrawsInOneCallAndIsCulledOutsideTheView) {
    // The null device lets the list execute without a window. It is declared first so that it
    // outlives the lists below.
    const auto device = RenderDevice::Boot(RenderBackend::Null);
    RenderView view;
    view.position = {0, 0, -5};
    view.view = CameraMath::WorldToCameraMatrix(view.position, Quaternion::identity);
    view.projection = Matrix4x4::Perspective(60, 1, 0.3f, 100);
    view.viewportWidth = 8;
    view.viewportHeight = 8;
    struct Case {
        Vector3 at;
        int drawCalls, culled;
    };
    // The camera is at z -5 looking along +z. The origin is in view, z -10 is behind it, and x 40
    // is far past the half width of about 2.9 at that distance. At z -5.5 the centre is behind the
    // camera, but a size of 2 reaches to -4.5, beyond the near plane at -4.7, so it must be drawn.
    for (const Case c : {Case{{0, 0, 0}, 1, 0}, {{0, 0, -10}, 0, 1}, {{40, 0, 0}, 0, 1}, {{0, 0, -5.5f}, 1, 0}}) {
        SCOPED_TRACE(c.at.z);
        ResetRuntime();
        ParticleSystem* system = MakeSystem(0);
        system->main().startSize = 2.0f; // the one at z -5.5 reaches past the camera's near plane
        system->shape().enabled = false;
        system->transform().SetPosition(c.at);
        FrameLoop::Tick(0.1f);
        system->Emit(50);
        DrawList list;
        system->Collect(list);
        list.Execute(view, LightingState{});
        EXPECT_EQ(list.stats().drawCalls, c.drawCalls) << "fifty particles, one draw";
        EXPECT_EQ(list.stats().culled, c.culled);
    }
}

TEST_F(ParticleSystemTest, ACloneHasTheSettingsAndSeedButNotTheParticles) {
    ParticleSystem* system = MakeSystem(10);
    system->shape().shapeType = ParticleSystemShapeType::Sphere;
    system->SetRandomSeed(42);
    Ticks(4, 0.125f);
    auto* clone = Instantiate(system->gameObject())->GetComponent<ParticleSystem>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->particleCount(), 0);
    // The clone starts from the beginning of the seed's sequence, so the original is sent back
    // there too before both run the same four ticks.
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    system->Play();
    Ticks(4, 0.125f);
    EXPECT_EQ(Positions(*clone), Positions(*system)) << "same settings and seed, same particles";
}

} // namespace
} // namespace Engine
