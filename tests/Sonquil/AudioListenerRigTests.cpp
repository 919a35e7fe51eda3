/*
 * Boots an audio hub through the fixture's Start and inspects the rig that carries its listener
 * after a frame tick. One test checks that the rig's listener becomes the current one and that a
 * camera loses its own; the other checks where the rig stands with following off and on. The
 * settings are a fixture member and have to be filled before Initialize, so both tests go through
 * Start.
 */
#include <gtest/gtest.h>

#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioListenerRig.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

class AudioListenerRigTest : public Engine::Tests::AudioTest {
protected:
    AudioHub& Start(bool follow) {
        settings.sourceCount = 1;
        settings.voiceCount = 1;
        settings.listenerFollowsCamera = follow;
        AudioHub* hub = AudioHub::Initialize(settings);
        EXPECT_NE(hub, nullptr);
        return *hub;
    }

    AudioHubSettings settings;
};

TEST_F(AudioListenerRigTest, KeepsItsOwnListenerAndRemovesTheOthers) {
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    camera->AddComponent<Engine::AudioListener>();
    // Opened after the camera is built and before the hub starts, so the single entry counted
    // below comes from the hub's start or the tick.
    Engine::LogCapture log;
    AudioHub& hub = Start(false);
    Engine::FrameLoop::Tick(0.02f);
    ASSERT_NE(hub.listenerRig(), nullptr);
    ASSERT_NE(hub.listenerRig()->listener(), nullptr);
    EXPECT_EQ(Engine::AudioListener::current(), hub.listenerRig()->listener());
    EXPECT_EQ(camera->GetComponent<Engine::AudioListener>(), nullptr);
    EXPECT_TRUE(camera->IsAlive()) << "only the listener goes, not its object";
    const auto lines = log.Entries(Engine::LogType::Log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("Main Camera"), std::string::npos);
    EXPECT_EQ(lines[0].contextName, "Main Camera");
}

TEST_F(AudioListenerRigTest, FollowsTheCameraOnlyWhenSetTo) {
    Engine::GameObject* object = Engine::GameObject::Create("Camera");
    auto* camera = object->AddComponent<Engine::Camera>();
    const Engine::Vector3 at{3.0f, 40.0f, -12.0f};
    const Engine::Quaternion turn = Engine::Quaternion::Euler(30.0f, 45.0f, 0.0f);
    object->transform().SetPositionAndRotation(at, turn);

    struct Case {
        bool follow;
        Engine::Vector3 expected;
    };
    // The camera stands at (3, 40, -12) in both passes; with following off the rig must stay at
    // the origin although it was handed that camera.
    for (const Case c : {Case{false, Engine::Vector3::zero}, {true, at}}) {
        SCOPED_TRACE(c.follow);
        AudioHub& hub = Start(c.follow);
        hub.SetCamera(camera);
        Engine::FrameLoop::Tick(0.02f);
        EXPECT_EQ(hub.listenerRig()->transform().position(), c.expected);
        EXPECT_EQ(AudioHub::ListenerPosition(), c.expected);
        if (c.follow) {
            EXPECT_EQ(hub.listenerRig()->transform().rotation(), turn);
        }
        // Each pass ends without a hub, so the next Start begins afresh and none is left for the
        // query after the loop.
        Engine::DestroyImmediate(&hub.gameObject()); // the listener goes with it
    }
    Engine::LogCapture log;
    EXPECT_EQ(AudioHub::ListenerPosition(), Engine::Vector3::zero);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u) << "no hub";
}

} // namespace Sonquil::Tests
