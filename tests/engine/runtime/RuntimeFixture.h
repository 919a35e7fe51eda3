#pragma once

#include <gtest/gtest.h>

#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/SceneManager.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/Lifecycle.h"

namespace Engine::Tests {

// Starts each test from a fresh engine clock, no scenes, hooks, coroutines or queued work.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRuntime(); }
    void TearDown() override { ResetRuntime(); }

    static void ResetRuntime() {
        SceneManager::Reset();
        Lifecycle::ResetAll();
        CoroutineScheduler::Main().Clear();
        MainThread::Clear();
        FrameLoop::Reset();
        Application::Reset();
    }

    static void Ticks(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            FrameLoop::Tick(dt);
        }
    }
};

} // namespace Engine::Tests
