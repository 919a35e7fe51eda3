/*
 * Gives each sandbox test a fresh engine with input, a render device and a camera, and takes it
 * all down afterwards. Tests advance time with Frame and use Over to find where the mouse should
 * go.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::Prototyping {

// Frames with input on a manual clock, the null renderer, and a camera 10 above the origin looking
// straight down.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Engine state is shared by the process, so whatever an earlier test left behind is
        // cleared before anything new is set up.
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::InputSystem::Reset();
        Engine::TweenManager::Clear();
        hooks = Engine::InputSystem::Install(nullptr);
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        Engine::GameObject& eye = *Engine::GameObject::Create("Camera");
        eye.transform().SetPositionAndRotation({0, 10, 0}, Engine::Quaternion::Euler(90, 0, 0));
        camera = eye.AddComponent<Engine::Camera>();
        // One frame runs before the derived fixture or the test goes on with the camera.
        Frame();
    }
    void TearDown() override {
        // Tweens and scene objects go before the device and the input hooks, so nothing in the
        // scene outlives what it may still use.
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
        device.reset();
        hooks = {};
        Engine::InputSystem::Reset();
        Engine::FrameLoop::Reset();
        Engine::Time::Reset();
    }

    static void Frame(float dt = 1.0f / 60.0f) { Engine::FrameLoop::Tick(dt); }
    // The screen point over a world point on the ground.
    [[nodiscard]] Engine::Vector2 Over(Engine::Vector3 point) const {
        // The third coordinate is dropped, as a mouse position has only two.
        const Engine::Vector3 screen = camera->WorldToScreenPoint(point);
        return {screen.x, screen.y};
    }

    Engine::InputHooks hooks;
    std::unique_ptr<Engine::RenderDevice> device;
    Engine::Camera* camera = nullptr;
};

} // namespace Ostrane::Kavi7::Prototyping
