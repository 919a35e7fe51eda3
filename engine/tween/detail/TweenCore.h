#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/detail/TweenValue.h"

namespace Engine::detail {

inline constexpr std::uint32_t NoCore = std::numeric_limits<std::uint32_t>::max();

using TweenCallback = std::function<void()>;

// One entry of a sequence: a nested tween (child != NoCore) or a callback, placed at `start` seconds.
struct SequenceItem {
    std::uint32_t child = NoCore;
    float start = 0.f;
    float length = 0.f; // the child's full duration (loops included), 0 for callbacks
    TweenCallback callback;
};

enum class CoreKind : std::uint8_t { Tweener, Sequence };

struct TweenCallbacks {
    TweenCallback onUpdate, onStepComplete, onComplete, onStart, onPlay, onKill, onRewind;
};

// The pooled state of a tween or sequence. Handles point at it by index and generation.
// The pooled state of a tween or sequence. Handles point at it by index and generation. Fields read on
// every frame come first so a frame touches as few cache lines per tween as possible.
struct TweenCore {
    std::uint32_t generation = 1;
    bool inUse = false;
    CoreKind kind = CoreKind::Tweener;
    bool playing = true;
    bool started = false;
    std::uint32_t parent = NoCore;
    UpdateType updateType = UpdateType::Normal;
    bool independent = false;
    bool complete = false;
    bool completing = false; // inside Complete: a callback asking again must not recurse
    bool autoKill = true;
    float timeScale = 1.f;
    float duration = 0.f;
    float delay = 0.f;
    int loops = 1; // total cycles; -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = DefaultEaseOvershoot;
    float period = 0.f;
    // `elapsed` runs over all loops and excludes the delay.
    float delayElapsed = 0.f;
    float elapsed = 0.f;
    std::shared_ptr<const Liveness> targetLife; // set when the target is an engine object
    std::unique_ptr<TweenPlugin> plugin;
    TweenCallbacks callbacks;

    bool relative = false;
    EaseFunction customEase;
    TweenId id;
    const void* target = nullptr;
    std::vector<SequenceItem> items;
    std::vector<TweenCallback> waiters; // awaiting code, resumed once on completion or death
    float lastInsertTime = 0.f;
    float childTime = 0.f; // sequences: last eased local time their children were moved to
    bool passFresh = true; // sequences: the next forward move starts a pass (callbacks at 0 fire)

    [[nodiscard]] bool Endless() const { return loops < 0; }
    [[nodiscard]] float FullDuration() const {
        if (duration <= 0.f) {
            return 0.f; // nothing to loop over: even an endless zero-length tween ends at once
        }
        return Endless() ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
    }
    [[nodiscard]] bool TargetDied() const { return targetLife && !targetLife->alive; }
};

} // namespace Engine::detail
