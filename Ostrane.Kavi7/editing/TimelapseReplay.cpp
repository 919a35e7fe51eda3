/*
 * Replays the command history in either direction and animates building heights. Both the
 * immediate and the timed replays go through Step, which detects a failed command by an unchanged
 * count. The timed ones are coroutines started through Replace, and their single shared handle
 * lets StopReplay and IsReplaying find the current one. The height methods work on the city and do
 * not touch the history. Setup must come first, since the Require methods throw without it.
 */
#include "Ostrane.Kavi7/editing/TimelapseReplay.h"

#include <algorithm>

#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ITimelapseCity.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::Editing {

// Keeps plain pointers, so both objects must outlive this component or be replaced by another
// Setup.
void TimelapseReplay::Setup(CommandHistory& historyValue, ITimelapseCity& cityValue) {
    history = &historyValue;
    city = &cityValue;
}

CommandHistory& TimelapseReplay::RequireHistory() const {
    if (history == nullptr) {
        throw Engine::NullReferenceException("The timelapse has no history; call Setup first");
    }
    return *history;
}

ITimelapseCity& TimelapseReplay::RequireCity() const {
    if (city == nullptr) {
        throw Engine::NullReferenceException("The timelapse has no city; call Setup first");
    }
    return *city;
}

bool TimelapseReplay::Step(Direction direction) {
    CommandHistory& h = RequireHistory();
    // Watches the stack the step takes from: with 5 undos, a working Undo leaves 4 and gives true,
    // a failing one leaves 5 and gives false.
    const int before = direction == Direction::Back ? h.UndoCount() : h.RedoCount();
    direction == Direction::Back ? h.Undo() : h.Redo();
    const int after = direction == Direction::Back ? h.UndoCount() : h.RedoCount();
    return after != before;
}

void TimelapseReplay::UndoAll() {
    while (RequireHistory().UndoCount() > 0 && Step(Direction::Back)) {
    }
}

void TimelapseReplay::RedoAll() {
    while (RequireHistory().RedoCount() > 0 && Step(Direction::Forward)) {
    }
}

void TimelapseReplay::Replace(Engine::Coroutine routine) {
    // Stopping comes first because overwriting the handle would leave the old routine running with
    // no way to stop it.
    StopReplay();
    running = StartCoroutine(std::move(routine));
}

void TimelapseReplay::StartUndoStepwise() {
    (void)RequireHistory(); // a missing history fails here, not inside the routine
    Replace(Stepwise(Direction::Back));
}

void TimelapseReplay::StartRedoStepwise() {
    (void)RequireHistory(); // a missing history fails here, not inside the routine
    Replace(Stepwise(Direction::Forward));
}

void TimelapseReplay::StartRedoWithCurve() {
    (void)RequireHistory(); // a missing history fails here, not inside the routine
    Replace(CurvePaced());
}

void TimelapseReplay::StopReplay() {
    StopCoroutine(running);
}

bool TimelapseReplay::IsReplaying() const {
    return Engine::CoroutineScheduler::Main().IsRunning(running);
}

Engine::Coroutine TimelapseReplay::Stepwise(Direction direction) {
    for (;;) {
        const CommandHistory& h = RequireHistory();
        if ((direction == Direction::Back ? h.UndoCount() : h.RedoCount()) < 1) {
            co_return;
        }
        if (!Step(direction)) {
            co_return;
        }
        // Speed is read at each pause, so a change applies from the next one; 0.75 waits 0.25
        // seconds. The last step is also followed by a pause, during which IsReplaying stays true.
        co_await Engine::WaitForSeconds{1.0f - speed};
    }
}

Engine::Coroutine TimelapseReplay::CurvePaced() {
    // The number of steps is fixed at the start: redos after the stack shrank simply do nothing.
    const int steps = RequireHistory().RedoCount();
    for (int i = 0; i < steps; ++i) {
        // With 4 steps the curve is sampled at 0, 0.25, 0.5 and 0.75, never at 1. Zero steps skip
        // the loop, so nothing divides by zero.
        const float t = paceCurve.Evaluate(static_cast<float>(i) / static_cast<float>(steps));
        // At speed 0.5 a curve value of 0.8 waits 0.5 × 0.2 = 0.1 seconds. Here the pause precedes
        // its step.
        co_await Engine::WaitForSeconds{(1.0f - speed) * (1.0f - t)};
        if (RequireHistory().RedoCount() > 0 && !Step(Direction::Forward)) {
            co_return;
        }
    }
}

int TimelapseReplay::FlattenHeights() {
    const std::vector<IBuildingHeight*> buildings = RequireCity().BuildingHeights();
    for (IBuildingHeight* height : buildings) {
        if (height != nullptr) {
            // Picks the allowed height nearest to zero: a range of 2 to 10 gives 2, while −3 to 5
            // gives 0, not the minimum.
            height->SetValue(std::clamp(0.0f, height->MinHeight(), height->MaxHeight()), false);
        }
    }
    return static_cast<int>(buildings.size());
}

int TimelapseReplay::AnimateHeights(float duration) {
    const std::vector<IBuildingHeight*> buildings = RequireCity().BuildingHeights();
    for (IBuildingHeight* height : buildings) {
        if (height == nullptr) {
            continue;
        }
        // Read before the drop below, or the building would grow back only to its lowest height.
        const float target = height->Value();
        height->SetValue(height->MinHeight(), false);
        // The tween runs on its own; the city drops it with the building (the controller's liveness
        // is the city's business).
        (void)Engine::TweenManager::To([height] { return height->Value(); },
                                       [height](float value) {
                                           // The clamp keeps each tweened value within the
                                           // building's limits, even if it overshoots.
                                           height->SetValue(std::clamp(value, height->MinHeight(), height->MaxHeight()),
                                                            false);
                                       },
                                       target, duration)
            .SetDelay(Engine::Random::Range(MinimumGrowDelay, MaximumGrowDelay));
    }
    // Null entries count too: three entries with one null return 3.
    return static_cast<int>(buildings.size());
}

void TimelapseReplay::SetCameraLocked(bool locked) {
    cameraLocked = locked;
    RequireCity().SetCameraInputLocked(locked);
}

} // namespace Ostrane::Kavi7::Editing
