#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace Engine::Tests {

// An object a test destroys by hand, as a tween's target or link.
struct TweenProbe : Object {
    explicit TweenProbe(std::string name = "probe") : Object(std::move(name)) {}
    void Destroy() { MarkDestroyed(); }
};

// Each test starts and ends with no tweens; Step runs normal-update frames of dt seconds.
class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Clear(); }
    void TearDown() override { TweenManager::Clear(); }

    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            TweenManager::Update(UpdateType::Normal, dt, dt);
        }
    }
};

} // namespace Engine::Tests
