#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Editing {

class CommandHistory;
class ITimelapseCity;

// Plays the edit history back as a timelapse: undo everything, then redo it step by step or paced by a
// curve, and let the buildings grow back from their lowest height. One replay runs at a time; starting
// another replaces it.
//
// A step that fails stays where it is in the history (the history logs it), so a replay stops at the
// first step that changes nothing instead of trying the same step for ever.
class TimelapseReplay final : public Engine::Behaviour {
public:
    // The pause between steps is 1 − speed seconds of scaled time.
    float speed = 0.5f;
    // Shapes the pauses of the curve-paced redo: where it is near 1 the steps follow each other fast.
    Engine::AnimationCurve paceCurve;

    void Setup(CommandHistory& history, ITimelapseCity& city);

    void UndoAll();
    void RedoAll();
    void StartUndoStepwise();
    void StartRedoStepwise();
    void StartRedoWithCurve();
    void StopReplay();
    [[nodiscard]] bool IsReplaying() const;

    // Both return the number of buildings visited; buildings without a height controller are skipped.
    int FlattenHeights();
    // All buildings drop to their lowest height at once and grow back over `duration`, each starting
    // after its own random delay of 1 to 5 seconds.
    int AnimateHeights(float duration);

    void SetCameraLocked(bool locked);
    [[nodiscard]] bool CameraLocked() const { return cameraLocked; }

    static constexpr float MinimumGrowDelay = 1.0f;
    static constexpr float MaximumGrowDelay = 5.0f;

private:
    enum class Direction { Back, Forward };
    Engine::Coroutine Stepwise(Direction direction);
    Engine::Coroutine CurvePaced();
    void Replace(Engine::Coroutine routine);
    // One history step; false when it changed nothing (a failing command).
    bool Step(Direction direction);
    [[nodiscard]] CommandHistory& RequireHistory() const;
    [[nodiscard]] ITimelapseCity& RequireCity() const;

    CommandHistory* history = nullptr; // the scene's, which outlives its components
    ITimelapseCity* city = nullptr;
    Engine::CoroutineHandle running;
    bool cameraLocked = false;
};

} // namespace Ostrane::Kavi7::Editing
