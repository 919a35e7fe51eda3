/*
 * Checks the estimator that measures the listener's surroundings with rays and turns the result
 * into reverb values. Rays into the city give size, openness and reflectivity, zones may replace
 * single estimates, and the outcome is written to the mixer that `rig` reads back. The fixture
 * prepares the settings but leaves the hub unstarted, so a test can change them before it calls
 * Start. The tests then run enough frames for new measures to replace the old ones.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Sonquil/AcousticsSettings.h"
#include "Sonquil/AcousticsZoneTrigger.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioUtility.h"
#include "Sonquil/RoomAcousticsEstimator.h"
#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Destroy.h"
#include "tests/Sonquil/fakes/ReverbRig.h"
#include "tests/Sonquil/fakes/SmallCity.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

using Estimate = RoomAcousticsEstimator::Estimate;

// The hub in estimator mode, listening from the origin of a small city. Frames of 0.25 s let every glide
// reach its target in one frame, so the estimates show the window's measure directly.
class RoomAcousticsTest : public Engine::Tests::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioUtility::SetSeed(11);
        acoustics.mixer = rig.mixer;
        acoustics.rayMask = SmallCity::Mask;
        acoustics.materialTable = &city.table;
        settings.sourceCount = 1;
        settings.voiceCount = 1;
        settings.acoustics = &acoustics;
    }

    // Call it once the settings are final. The reference belongs to the hub's object and ends with
    // it.
    RoomAcousticsEstimator& Start() {
        hub = AudioHub::Initialize(settings);
        EXPECT_NE(hub, nullptr);
        // Without reverb zones switched on, the hub has the room estimator in place of the zone
        // mixer.
        EXPECT_EQ(hub->reverbMixer(), nullptr);
        return *hub->roomAcoustics();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::FrameLoop::Tick(0.25f);
        }
    }

    ReverbMixerRig rig;
    SmallCity city;
    AcousticsSettings acoustics;
    AudioHubSettings settings;
    AudioHub* hub = nullptr;
};

TEST_F(RoomAcousticsTest, AnOpenFieldReadsAsLargeAndOpen) {
    RoomAcousticsEstimator& room = Start();
    EXPECT_TRUE(room.IsInitialized());
    // Before the first frame the size stands at 50, midway between the ends of its scale.
    EXPECT_FLOAT_EQ(room.Get(Estimate::Size), 50.0f);
    // One frame is enough for the glide but not for the measure, which is taken over a window of
    // samples.
    Frames(20);
    EXPECT_NEAR(room.Get(Estimate::Size), 100.0f, 1e-3f);
    EXPECT_NEAR(room.Get(Estimate::Openness), 100.0f, 1e-3f);
    EXPECT_NEAR(room.Get(Estimate::Reflectivity), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(room.Get(Estimate::Damping), 50.0f);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Reflections), -10000.0f);
    // Openness drives this level: -2500 in the open field here, 0 in the closed room below.
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Reverb), -2500.0f);
    EXPECT_NEAR(rig.Read(ReverbValue::Room), -750.0f, 0.1f);
    EXPECT_NEAR(rig.Read(ReverbValue::DryLevel), -400.0f, 0.1f);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Diffusion), 50.0f);
    ASSERT_EQ(room.directions().size(), 4u);
    for (const Engine::Vector3 d : room.directions()) {
        EXPECT_NEAR(d.magnitude(), 1.0f, 1e-4f);
        // For a unit vector y is the sine of the elevation; 57.29578 turns radians into degrees,
        // and the extra 0.01 allows for rounding.
        EXPECT_GE(std::asin(d.y) * 57.29578f, -6.01f) << "inside the elevation band";
    }
}

TEST_F(RoomAcousticsTest, AClosedRoomReadsAsSmallShutAndAsReflectiveAsItsWalls) {
    struct Case {
        const char* walls;
        float reflectivity; // < 0: the fallback, which follows size minus openness
    };
    // Concrete has a listed reflectivity of 70. The plaster case carries -1, which no real
    // reflectivity can be, to mark that the fallback is expected.
    for (const Case c : {Case{"concrete", 70.0f}, {"plaster", -1.0f}}) {
        SCOPED_TRACE(c.walls);
        SmallCity streets;
        acoustics.materialTable = &streets.table;
        streets.Room({0.0f, 0.0f, 0.0f}, 4.0f,
                     std::string(c.walls) == "concrete" ? streets.concrete.get() : streets.plaster.get());
        RoomAcousticsEstimator& room = Start();
        Frames(40);
        const float size = room.Get(Estimate::Size);
        // Walls 4 units away in a range of 80: 5 % straight ahead, more toward the corners.
        EXPECT_GT(size, 5.0f);
        // A level ray into a corner runs 4 times the root of 2, about 5.7 units or 7 % of 80, so
        // the mean stays below 9.
        EXPECT_LT(size, 9.0f);
        EXPECT_NEAR(room.Get(Estimate::Openness), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Reverb), 0.0f);
        // With openness at 0, size minus openness is just the size. The fallback gets the wider
        // tolerance, as it follows a measure that varies with the rays.
        const float expected = c.reflectivity >= 0.0f ? c.reflectivity : size;
        EXPECT_NEAR(room.Get(Estimate::Reflectivity), expected, c.reflectivity >= 0.0f ? 1e-3f : 1.0f);
        const float r = room.Get(Estimate::Reflectivity) / 100.0f;
        EXPECT_NEAR(rig.Read(ReverbValue::DecayTime), 0.1f + 19.9f * std::pow(r, 4.0f), 1e-3f);
        if (c.reflectivity == 70.0f) {
            // 0.7 to the fourth power is 0.2401, and 0.1 + 19.9 * 0.2401 is about 4.88 s.
            EXPECT_NEAR(rig.Read(ReverbValue::DecayTime), 4.88f, 0.01f);
        }
        // The next case starts a hub of its own with another table, so this one goes first, and
        // the walls after it.
        Engine::DestroyImmediate(&hub->gameObject()); // with its listener and the estimator on it
        for (Engine::GameObject* building : streets.buildings) {
            Engine::DestroyImmediate(building);
        }
    }
}

TEST_F(RoomAcousticsTest, ZonesOverrideTheirEstimatesAsAPlainMean) {
    RoomAcousticsEstimator& room = Start();
    auto& thirty = *Engine::GameObject::Create("Thirty")->AddComponent<AcousticsZoneTrigger>();
    thirty.sizeOverride = 30;
    room.AddZone(thirty);
    Frames(20);
    EXPECT_TRUE(room.HasZones());
    EXPECT_NEAR(room.Get(Estimate::Size), 30.0f, 1e-3f);
    EXPECT_NEAR(room.Get(Estimate::Openness), 100.0f, 1e-3f) << "not overridden: measured";

    auto& twenty = *Engine::GameObject::Create("Twenty")->AddComponent<AcousticsZoneTrigger>();
    auto& forty = *Engine::GameObject::Create("Forty")->AddComponent<AcousticsZoneTrigger>();
    twenty.sizeOverride = 20;
    forty.sizeOverride = 40;
    forty.dampingOverride = 10;
    room.RemoveZone(thirty);
    room.AddZone(twenty);
    room.AddZone(forty);
    // The second add must change nothing: counted twice, 40 would lift the mean of 20, 40 and 40
    // to 33.3 instead of 30.
    room.AddZone(forty);
    Frames(1);
    EXPECT_NEAR(room.Get(Estimate::Size), 30.0f, 1e-3f);
    // Just one of the two zones overrides the damping, so its 10 stands alone and is not averaged
    // with the other zone.
    EXPECT_NEAR(room.Get(Estimate::Damping), 10.0f, 1e-3f);
    forty.sizeOverride = 80; // zone values count from the next frame on
    Frames(1);
    // The mean of 20 and the new 80.
    EXPECT_NEAR(room.Get(Estimate::Size), 50.0f, 1e-3f);

    room.RemoveZone(twenty);
    room.RemoveZone(forty);
    EXPECT_FALSE(room.HasZones());
    Frames(1);
    // With the zones gone the estimates return to what the rays measure in the open field, and the
    // damping to its 50.
    EXPECT_NEAR(room.Get(Estimate::Size), 100.0f, 1e-3f);
    EXPECT_NEAR(room.Get(Estimate::Damping), 50.0f, 1e-3f);
}

TEST_F(RoomAcousticsTest, WalkingIntoAnAcousticsZoneChangesTheReverb) {
    RoomAcousticsEstimator& room = Start();
    Engine::Transform& body = ListenerBody({0.0f, 0.0f, -30.0f});
    hub->SetListenerBody(&body);
    auto& cellar = ZoneAt<AcousticsZoneTrigger>({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, "Cellar");
    cellar.sizeOverride = 10;
    cellar.opennessOverride = 0;
    Frames(20);
    const float openReverb = rig.Read(ReverbValue::Reverb);
    EXPECT_FLOAT_EQ(openReverb, -2500.0f);
    body.SetPosition({0.0f, 0.0f, 0.0f});
    Frames(4);
    EXPECT_TRUE(cellar.IsInside());
    EXPECT_NEAR(room.Get(Estimate::Size), 10.0f, 1e-3f);
    // The override of openness to 0 has the same effect on the reverb as real walls.
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Reverb), 0.0f);
    EXPECT_NEAR(rig.Read(ReverbValue::ReflectionsDelay), 0.015f, 1e-5f);
    // The body stays where it is, so it is the disabling, not a step outside, that must take the
    // zone off the list.
    cellar.gameObject().SetActive(false);
    Frames(2);
    EXPECT_FALSE(room.HasZones()) << "a disabled zone leaves";
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Reverb), -2500.0f);
}

TEST_F(RoomAcousticsTest, BypassWritesTwoNeutralValuesAndHoldsTheEstimates) {
    RoomAcousticsEstimator& room = Start();
    Frames(20);
    const float decay = rig.Read(ReverbValue::DecayTime);
    // The room goes up as the bypass begins. Were rays still cast, the size would fall from 100 to
    // below 9, as it does in the closed room.
    city.Room({0.0f, 0.0f, 0.0f}, 4.0f, city.concrete.get());
    room.bypass = true;
    Frames(5);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::DryLevel), 0.0f);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Room), -10000.0f);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::DecayTime), decay);
    EXPECT_NEAR(room.Get(Estimate::Size), 100.0f, 1e-3f) << "no rays while bypassed";
}

TEST_F(RoomAcousticsTest, WithoutAMaterialTableEverySurfaceIsUnlistedAndItSaysSoOnce) {
    acoustics.materialTable = nullptr;
    city.Room({0.0f, 0.0f, 0.0f}, 4.0f, city.concrete.get());
    // The capture starts before the hub does, so a message logged during the start is counted too;
    // 40 frames must not add a second one.
    Engine::LogCapture log;
    RoomAcousticsEstimator& room = Start();
    Frames(40);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
    // Concrete would give 70 through the table. Unlisted, it falls back to size minus openness,
    // and openness is 0 between closed walls.
    EXPECT_NEAR(room.Get(Estimate::Reflectivity), room.Get(Estimate::Size), 1.0f) << "the fallback, not 70";
}

} // namespace Sonquil::Tests
