/*
 * Checks how reverb zones turn into the values written to an audio mixer. The mixer component
 * keeps the entered zones in order of priority, builds a target from the best of them, and moves
 * its current values toward that target on every tick, by five times the frame's length as a
 * fraction of the way. Ticks of 0.2 s or more therefore arrive at once, and shorter ones show the
 * glide. Most tests add zones by hand; the last two go through colliders and the listener's body.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AcousticsSettings.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/ReverbZoneMixer.h"
#include "Sonquil/ReverbZoneTrigger.h"
#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "tests/Sonquil/fakes/ReverbRig.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

// Starts the hub with reverb zones switched on; that choice gives it a zone mixer and no room
// estimator, which the set-up asserts.
class ReverbZoneMixerTest : public Engine::Tests::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        acoustics.useReverbZones = true;
        acoustics.mixer = rig.mixer;
        settings.sourceCount = 1;
        settings.voiceCount = 1;
        settings.acoustics = &acoustics;
        hub = AudioHub::Initialize(settings);
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->reverbMixer(), nullptr);
        ASSERT_EQ(hub->roomAcoustics(), nullptr);
    }

    ReverbZoneMixer& Mixer() const { return *hub->reverbMixer(); }

    // A zone object (no collider needed when zones are added by hand) with a preset whose every value is
    // `base` plus its index.
    ReverbZoneTrigger& Zone(int priority, float base) {
        auto preset = std::make_unique<ReverbPreset>();
        // Values that differ by index show both which preset a result came from and whether two
        // values were swapped.
        for (int i = 0; i < ReverbValueCount; ++i) {
            preset->values[static_cast<std::size_t>(i)] = base + static_cast<float>(i);
        }
        auto* zone = Engine::GameObject::Create("Zone")->AddComponent<ReverbZoneTrigger>();
        zone->preset = preset.get();
        zone->priority = priority;
        // The zone holds a plain pointer, so the fixture owns the preset; moving the unique_ptr
        // leaves the preset at the same address.
        presets.push_back(std::move(preset));
        return *zone;
    }

    ReverbMixerRig rig;
    AcousticsSettings acoustics;
    AudioHubSettings settings;
    AudioHub* hub = nullptr;
    std::vector<std::unique_ptr<ReverbPreset>> presets;
};

TEST_F(ReverbZoneMixerTest, WithoutZonesGlidesFromZeroToNoReverb) {
    EXPECT_EQ(Mixer().current(), ReverbValues{}) << "the values start at 0";
    Engine::FrameLoop::Tick(1.0f / 60.0f);
    // One frame covers 5/60, a twelfth of the way from 0 to -10000, which is about -833.
    EXPECT_NEAR(Mixer().Get(ReverbValue::Room), -10000.0f * 5.0f / 60.0f, 0.01f);
    // Starts at 1 because one frame has already run. After 60 frames (11/12)^60, about 0.0054, of
    // the way is left: 54 units, within the tolerance of 60.
    for (int i = 1; i < 60; ++i) {
        Engine::FrameLoop::Tick(1.0f / 60.0f);
    }
    EXPECT_NEAR(Mixer().Get(ReverbValue::Room), -10000.0f, 60.0f) << "about half a percent left after a second";
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Room), Mixer().Get(ReverbValue::Room)) << "written to the mixer";
    Engine::FrameLoop::Tick(0.2f); // 5 per second: a frame of 0.2 s goes the whole way
    EXPECT_EQ(Mixer().current(), NeutralReverb);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::DecayTime), 1.0f);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Aux4), 1.0f);
}

TEST_F(ReverbZoneMixerTest, BlendsTheZonesOfTheBestPriorityOnly) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> zones; // priority, preset base, in the order they were entered
        std::vector<float> weights;               // of each zone's preset in the result
    };
    // A lower number is the better priority, so 1 beats 5 whichever was entered first. Equals are
    // blended one after the other: bases 100 and 200 give 150, and 400 then gives 275, which is a
    // quarter, a quarter and a half.
    const std::vector<Case> cases{
        {"one zone", {{3, 100.0f}}, {1.0f}},
        {"priorities 1 and 5", {{1, 100.0f}, {5, 200.0f}}, {1.0f, 0.0f}},
        {"the better entered last", {{5, 200.0f}, {1, 100.0f}}, {0.0f, 1.0f}},
        {"three equals halve in turn", {{2, 100.0f}, {2, 200.0f}, {2, 400.0f}}, {0.25f, 0.25f, 0.5f}},
        {"equals behind a better", {{4, 100.0f}, {1, 200.0f}, {4, 300.0f}}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ReverbZoneTrigger*> entered;
        for (const auto& [priority, base] : c.zones) {
            entered.push_back(&Zone(priority, base));
            Mixer().AddZone(*entered.back());
        }
        // 0.25 s times 5 is more than the whole way, so the values land on the target and nothing
        // of the previous case remains in them.
        Engine::FrameLoop::Tick(0.25f);
        for (int v = 0; v < ReverbValueCount; ++v) {
            float expected = 0.0f;
            for (std::size_t z = 0; z < c.zones.size(); ++z) {
                expected += c.weights[z] * (c.zones[z].second + static_cast<float>(v));
            }
            EXPECT_NEAR(Mixer().current()[static_cast<std::size_t>(v)], expected, 1e-3f) << "value " << v;
        }
        for (ReverbZoneTrigger* zone : entered) {
            // Removing a zone reports whether it was listed, hence true once and then false; it
            // also empties the list for the next case.
            EXPECT_TRUE(Mixer().RemoveZone(*zone));
            EXPECT_FALSE(Mixer().RemoveZone(*zone));
        }
    }
}

TEST_F(ReverbZoneMixerTest, ABestZoneWithoutPresetHoldsTheValues) {
    ReverbZoneTrigger& zone = Zone(1, 100.0f);
    Mixer().AddZone(zone);
    Mixer().AddZone(zone);
    ASSERT_EQ(Mixer().zones().size(), 1u) << "a zone is listed once";
    Engine::FrameLoop::Tick(0.25f);
    const ReverbValues reached = Mixer().current();
    zone.preset = nullptr;
    // Priority 3 is worse than 1, so the zone without a preset still decides. The values must
    // stay, not fall back to this zone's preset.
    Mixer().AddZone(Zone(3, 500.0f));
    Engine::FrameLoop::Tick(0.25f);
    EXPECT_EQ(Mixer().current(), reached);
}

TEST_F(ReverbZoneMixerTest, BypassWritesOnlyTheDryAndRoomLevelsAndTheValuesGlideOnAfterwards) {
    Mixer().AddZone(Zone(1, -300.0f));
    Engine::FrameLoop::Tick(0.25f);
    const ReverbValues reached = Mixer().current();
    const float decay = rig.Read(ReverbValue::DecayTime);
    Mixer().bypass = true;
    // Priority 0 is the best so far, so without the bypass this zone would pull the values to its
    // own preset.
    Mixer().AddZone(Zone(0, -900.0f));
    Engine::FrameLoop::Tick(0.25f);
    // The zone's preset holds -300 plus the index, so these four fixed numbers come from the
    // bypass.
    EXPECT_EQ(rig.Read(ReverbValue::DryLevel), 0.0f);
    EXPECT_EQ(rig.Read(ReverbValue::Room), -10000.0f);
    EXPECT_EQ(rig.Read(ReverbValue::Aux4), 1.0f);
    EXPECT_EQ(rig.Read(ReverbValue::Aux5), 0.0f);
    EXPECT_EQ(rig.Read(ReverbValue::DecayTime), decay) << "the other values keep what was written last";
    EXPECT_EQ(Mixer().current(), reached);

    Mixer().bypass = false;
    Engine::FrameLoop::Tick(0.1f); // half-way from where the values were
    // Reverb has index 8, so the glide runs from -292 toward -892 and stands at -592 after half
    // the way.
    EXPECT_NEAR(Mixer().Get(ReverbValue::Reverb), (reached[8] + (-900.0f + 8.0f)) / 2.0f, 1e-3f);
}

TEST_F(ReverbZoneMixerTest, TheListenerBodyWalkingIntoAZoneChangesTheReverb) {
    Engine::Transform& body = ListenerBody({0.0f, 0.0f, -20.0f});
    // The zones react to this body alone, so it must be known to the hub before anything walks.
    hub->SetListenerBody(&body);
    ReverbPreset hall;
    hall.values[static_cast<std::size_t>(ReverbValue::DecayTime)] = 6.0f;
    auto& zone = ZoneAt<ReverbZoneTrigger>({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, "Hall");
    zone.preset = &hall;
    ReverbPreset tunnel;
    tunnel.values[static_cast<std::size_t>(ReverbValue::DecayTime)] = 12.0f;
    auto& other = ZoneAt<ReverbZoneTrigger>({40.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, "Tunnel");
    other.preset = &tunnel;
    Engine::GameObject* cart = Engine::GameObject::Create("Cart");
    cart->transform().SetPosition({40.0f, 0.0f, -20.0f});
    // Collider and rigid body make the cart a moving physics object like any other, so what keeps
    // it from counting is that it is not the listener's body.
    cart->AddComponent<Engine::SphereCollider>();
    cart->AddComponent<Engine::Rigidbody>();

    for (int i = 0; i < 8; ++i) {
        Engine::FrameLoop::Tick(0.25f);
    }
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::DecayTime), 1.0f);
    body.SetPosition({0.0f, 0.0f, 0.0f});
    cart->transform().SetPosition({40.0f, 0.0f, 0.0f}); // not the listener: the tunnel stays out of it
    // One tick would do for the glide; the others leave time for the physics to notice that the
    // body has entered.
    for (int i = 0; i < 4; ++i) {
        Engine::FrameLoop::Tick(0.25f);
    }
    EXPECT_TRUE(zone.IsInside());
    EXPECT_FALSE(other.IsInside());
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::DecayTime), 6.0f);
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::Room), hall.values[1]);

    // Leaving takes the zone off the list again, and with none left the decay time returns to the
    // neutral 1.
    body.SetPosition({0.0f, 0.0f, -20.0f});
    for (int i = 0; i < 4; ++i) {
        Engine::FrameLoop::Tick(0.25f);
    }
    EXPECT_FALSE(zone.IsInside());
    EXPECT_FLOAT_EQ(rig.Read(ReverbValue::DecayTime), 1.0f);
}

TEST_F(ReverbZoneMixerTest, AZoneWithASolidColliderSaysSoOnStart) {
    Engine::LogCapture log;
    Engine::GameObject* object = Engine::GameObject::Create("Solid Hall");
    // The collider is left solid instead of being made a trigger, and the error must name the
    // object so that it can be found in a scene.
    object->AddComponent<Engine::BoxCollider>();
    object->AddComponent<ReverbZoneTrigger>();
    Engine::FrameLoop::Tick(0.02f);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Solid Hall"));
    EXPECT_FALSE(object->GetComponent<ReverbZoneTrigger>()->IsReady()) << "no listener body yet";
}

} // namespace Sonquil::Tests
