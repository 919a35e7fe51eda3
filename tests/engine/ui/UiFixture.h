/*
 * Supplies the common ground for UI tests: a null device, a clean scene, helpers that build
 * element trees, and a variant that plays pointer input through the event system. Scene, frame
 * loop, tweens and time scale are global state, so they are reset around the tests to keep one
 * from affecting the next. A fixture that overrides SetUp calls the base version first, since
 * elements are built on the state it prepares.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/engine/fakes/FakeUIInput.h"

namespace Engine {

// A null render device with an 800 × 600 back buffer, a clean scene and the frame loop's manual clock.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lifecycle::ResetAll();
        FrameLoop::Reset();
        TweenManager::Clear();
        device = RenderDevice::Boot(RenderBackend::Null);
        device->SetBackBufferSize(800, 600);
    }
    // Tweens and scene objects go before the device, so nothing in the scene outlives it. The time
    // scale is restored in case a test changed it.
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        TweenManager::Clear();
        Lifecycle::ResetAll();
        FrameLoop::Reset();
        device.reset();
    }

    // The scene owns the result: callers do not delete it, and the pointer is no longer valid
    // after the scene is reset.
    static Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto* canvas = GameObject::Create(name)->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        return canvas;
    }
    // An element under `parent` with the given anchors and pivot, size and position.
    static RectTransform* MakeRect(const std::string& name, Component& parent, Vector2 size = {100, 100},
                                   Vector2 position = {0, 0}) {
        // Any component can serve as the parent, because its object's transform is what the new
        // object hangs from.
        GameObject* object = GameObject::Create(name, &parent.transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }
    // The object already has its RectTransform, size and position when T is added, so T starts on
    // a laid-out element.
    template <class T>
    static T* Make(const std::string& name, Component& parent, Vector2 size = {100, 100}, Vector2 position = {0, 0}) {
        return MakeRect(name, parent, size, position)->gameObject().AddComponent<T>();
    }

    std::unique_ptr<RenderDevice> device;
};

// Adds an event system driven by a FakeUIInput; Frame() runs one frame and ends the fake's frame.
class UiEventTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* object = GameObject::Create("EventSystem");
        events = object->AddComponent<EventSystem>();
        module = object->AddComponent<StandaloneInputModule>();
        auto fake = std::make_unique<FakeUIInput>();
        // The plain pointer is taken before ownership moves to the module, and is usable for as
        // long as the module keeps this source.
        input = fake.get();
        module->SetInputSource(std::move(fake));
    }
    // Canvases are updated first so that the tick sees elements a test has just created or moved.
    // The fake's frame ends last, after the tick has read its input.
    void Frame() {
        Canvas::ForceUpdateCanvases();
        FrameLoop::Tick(1.0f / 60.0f);
        input->EndFrame();
    }
    // Press and release fall in separate frames, so the module sees the button go down in one tick
    // and up in the next.
    void ClickAt(Vector2 position) {
        input->MoveTo(position);
        input->Press();
        Frame();
        input->Release();
        Frame();
    }
    // The raycaster is what lets the event system find this canvas's graphics under the pointer.
    static Canvas* MakeRaycastCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        Canvas* canvas = MakeCanvas(name, sortingOrder);
        canvas->gameObject().AddComponent<GraphicRaycaster>();
        return canvas;
    }

    EventSystem* events = nullptr;
    StandaloneInputModule* module = nullptr;
    FakeUIInput* input = nullptr; // owned by the module
};

} // namespace Engine
