/*
 * Runs SoundEmitter components against a test hub and watches the result from two sides: the
 * emitter's own instance and the pool's active voices. The emitters come from a helper that keeps
 * their object inactive while the fields are filled in, so that activation starts playback when
 * asked to. Disabling, swapping the asset and moving the transform are then checked on the voices.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/SoundEmitter.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

class SoundEmitterTest : public HubTest {
protected:
    // The emitter's fields are set before it wakes, as an authored one's are.
    SoundEmitter& MakeEmitter(SoundAssetBase* asset, bool playOnEnable, bool follow = true) {
        Engine::GameObject* object = Engine::GameObject::Create("Emitter");
        object->SetActive(false);
        auto* emitter = object->AddComponent<SoundEmitter>();
        emitter->asset = asset;
        emitter->playOnEnable = playOnEnable;
        emitter->followTransform = follow;
        // With playOnEnable set and an asset given, the sound starts inside this call, so the
        // caller receives an emitter that already has its instance.
        object->SetActive(true);
        return *emitter;
    }
};

TEST_F(SoundEmitterTest, PlaysOnEnableAndStopsOnDisable) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    SoundEmitter& emitter = MakeEmitter(sound.get(), true);
    ASSERT_NE(emitter.instance(), nullptr);
    EXPECT_TRUE(emitter.instance()->IsPlaying());
    emitter.gameObject().SetActive(false);
    EXPECT_FALSE(emitter.instance()->IsPlaying());
    EXPECT_TRUE(hub->pool().activeVoices().empty());
}

TEST_F(SoundEmitterTest, ASwappedAssetStopsTheOldSoundAndPlaysTheNew) {
    auto first = MakeSound(Constant(100 * Block, 0.5f), "first");
    auto second = MakeSound(Constant(100 * Block, 0.5f), "second");
    SoundEmitter& emitter = MakeEmitter(first.get(), false);
    emitter.Play();
    // Held across the swap: the voice object outlives its stop and is read below as Idle.
    Voice* old = emitter.instance()->voices().at(0).get();
    emitter.asset = second.get();
    emitter.Play();
    EXPECT_EQ(old->state(), VoiceState::Idle);
    ASSERT_EQ(hub->pool().activeVoices().size(), 1u);
    EXPECT_EQ(hub->pool().activeVoices()[0]->sound(), second.get());
    emitter.Play();
    // The second and third Play count here; the voice of the first asset is no longer listed.
    EXPECT_EQ(emitter.instance()->voices().size(), 2u) << "the same asset again adds a voice";
}

TEST_F(SoundEmitterTest, AFollowingVoiceMovesWithTheEmitterAndAFixedOneStays) {
    auto sound = MakeSound(Constant(100 * Block, 0.5f));
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        SoundEmitter& emitter = MakeEmitter(sound.get(), false, follow);
        emitter.transform().SetPosition({1.0f, 0.0f, 0.0f});
        emitter.Play();
        Voice* voice = emitter.instance()->voices().at(0).get();
        emitter.transform().SetPosition({5.0f, 0.0f, 0.0f});
        // One update has to pass so that a following voice can take the new x of 5, while the
        // fixed one keeps the 1 it was started at.
        Frame();
        EXPECT_EQ(voice->transform().position().x, follow ? 5.0f : 1.0f);
        // Nothing here destroys the emitter, so its voice is stopped before the next pass plays
        // the same sound.
        emitter.Stop();
    }
}

TEST_F(SoundEmitterTest, DoesNothingWithoutAnAsset) {
    // playOnEnable is true, so the missing asset is met twice: on activation and in the explicit
    // Play.
    SoundEmitter& emitter = MakeEmitter(nullptr, true);
    emitter.Play();
    EXPECT_EQ(emitter.instance(), nullptr);
    EXPECT_TRUE(hub->pool().activeVoices().empty());
}

} // namespace Sonquil::Tests
