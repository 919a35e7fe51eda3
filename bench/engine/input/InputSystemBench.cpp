/*
 * Measures InputSystem::Update with a thousand enabled actions, once with a burst of simulated
 * device events per frame and once with none. ThousandActions builds and enables the asset, and
 * both benchmarks reset the input system before calling it. The busy case feeds events through
 * VirtualInput and then runs one Update; the idle case shows what the enabled actions cost on
 * their own.
 */
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/input/VirtualInput.h"

namespace {

using namespace Engine;

// 1,000 enabled actions spread over the keyboard, the mouse buttons, the pointer, the wheel and a few
// 2D composites, as a large game's bindings would be; every frame brings 50 events.
std::unique_ptr<InputActionAsset> ThousandActions() {
    auto asset = std::make_unique<InputActionAsset>("Bench");
    InputActionMap& map = asset->AddActionMap("All");
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "Action" + std::to_string(i);
        // The last digit of i picks the kind of action: cases 0 to 3 get 100 actions each and the
        // default gets the other 600. For example, action 42 is a 2D composite and action 47 is a
        // keyboard button.
        switch (i % 10) {
        case 0: {
            InputAction& a = map.AddAction(name, InputActionType::Value, InputValueType::Vector2);
            a.AddBinding("<Mouse>/position");
            break;
        }
        case 1: {
            InputAction& a = map.AddAction(name, InputActionType::Value, InputValueType::Axis);
            a.AddBinding("<Mouse>/scroll/y");
            break;
        }
        case 2: {
            InputAction& a = map.AddAction(name, InputActionType::Value, InputValueType::Vector2);
            InputBinding wasd;
            wasd.composite = "2DVector";
            wasd.parts = {
                {"up", "<Keyboard>/w"}, {"down", "<Keyboard>/s"}, {"left", "<Keyboard>/a"}, {"right", "<Keyboard>/d"}};
            a.AddBinding(wasd);
            break;
        }
        case 3: {
            InputAction& a = map.AddAction(name, InputActionType::Button);
            a.AddBinding("<Mouse>/leftButton");
            break;
        }
        default: {
            InputAction& a = map.AddAction(name, InputActionType::Button);
            // Adding 1 after the modulo keeps the value between 1 and KeyCount - 1, so key 0 is
            // never bound.
            a.AddBinding("<Keyboard>/" + std::string(KeyName(static_cast<Key>(1 + i % (KeyCount - 1)))));
            break;
        }
        }
    }
    asset->Enable();
    return asset;
}

void BM_InputSystem_UpdateWith50Events(benchmark::State& state) {
    InputSystem::Reset();
    const auto asset = ThousandActions();
    // Counted in the callbacks and handed to DoNotOptimize at the end, so the callbacks have an
    // effect the compiler must keep.
    int performed = 0;
    for (const auto& action : asset->actionMaps()[0]->actions()) {
        (void)action->performed.Add([&performed](const InputAction::CallbackContext&) { ++performed; });
    }
    float x = 0.0f;
    for (auto _ : state) {
        // Five VirtualInput calls per pass, ten passes: 50 events. The key goes down and up within
        // the same frame. The left button is pressed on even passes and released on odd ones, so
        // pass 9 leaves it up for the next frame.
        for (int e = 0; e < 10; ++e) {
            const Key key = static_cast<Key>(1 + (e * 7) % (KeyCount - 1));
            VirtualInput::Press(key);
            VirtualInput::MoveMouseTo({x += 1.0f, 100.0f});
            if (e % 2 == 0) {
                VirtualInput::Press(MouseButtonId::Left);
            } else {
                VirtualInput::Release(MouseButtonId::Left);
            }
            VirtualInput::Release(key);
            VirtualInput::Scroll(1.0f);
        }
        InputSystem::Update(); // one frame: 50 events
    }
    benchmark::DoNotOptimize(performed);
}
BENCHMARK(BM_InputSystem_UpdateWith50Events);

void BM_InputSystem_UpdateIdle(benchmark::State& state) {
    InputSystem::Reset();
    const auto asset = ThousandActions();
    for (auto _ : state) {
        InputSystem::Update();
    }
}
BENCHMARK(BM_InputSystem_UpdateIdle);

} // namespace
