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

// One bit per callback in TweenCore::callbackMask: the frame only looks at the callbacks that were set.
enum CallbackBit : std::uint8_t {
    OnUpdateBit = 1 << 0,
    OnStepCompleteBit = 1 << 1,
    OnCompleteBit = 1 << 2,
    OnStartBit = 1 << 3,
    OnPlayBit = 1 << 4,
    OnKillBit = 1 << 5,
    OnRewindBit = 1 << 6,
};

// What a tween touches only when it is set up, starts, ends, dies or is looked up.
struct TweenColdState {
    std::shared_ptr<const Liveness> targetLife; // set when the target is an engine object
    std::unique_ptr<TweenPlugin> plugin;        // values without a typed store (rotations, shakes, ...)
    TweenCallbacks callbacks;
    EaseFunction customEase;
    TweenId id;
    const void* target = nullptr;
    std::vector<SequenceItem> items;
    std::vector<TweenCallback> waiters; // awaiting code, resumed once on completion or death
    float lastInsertTime = 0.f;
    float childTime = 0.f; // sequences: last eased local time their children were moved to
    bool passFresh = true; // sequences: the next forward move starts a pass (callbacks at 0 fire)
    bool relative = false;
};

// The pooled state of a tween or sequence that a frame reads: one cache line, so that a frame over cores
// packed side by side loads one line per tween; the rest sits behind `cold`. Handles point at a core by
// index and generation. The enums and flags are bit-fields to fit the line.
struct alignas(64) TweenCore {
    std::uint32_t generation = 1;
    std::uint32_t parent = NoCore;
    float timeScale = 1.f;
    float duration = 0.f;
    float inverseDuration = 0.f; // 1 / duration of a tweener (0 when it has none); sequences grow, so not kept
    float delay = 0.f;
    // `elapsed` runs over all loops and excludes the delay.
    float delayElapsed = 0.f;
    float elapsed = 0.f;
    float overshoot = DefaultEaseOvershoot;
    float period = 0.f;
    int loops = 1;                // total cycles; -1 = endless
    std::uint32_t valueIndex = 0; // slot in the typed store of valueKind
    Ease ease : 8 = Ease::OutQuad;
    LoopType loopType : 4 = LoopType::Restart;
    UpdateType updateType : 4 = UpdateType::Normal;
    bool inUse : 1 = false;
    CoreKind kind : 2 = CoreKind::Tweener;
    bool playing : 1 = true;
    bool started : 1 = false;
    bool independent : 1 = false;
    bool complete : 1 = false;
    bool completing : 1 = false; // inside Complete: a callback asking again must not recurse
    bool autoKill : 1 = true;
    bool hasTargetLife : 1 = false;
    std::uint8_t callbackMask = 0;
    ValueKind valueKind = ValueKind::None; // the typed value a tweener drives, unless it runs a plugin
    TweenColdState* cold = nullptr;        // owned by the pool, same slot for the core's whole life

    [[nodiscard]] bool Endless() const { return loops < 0; }
    [[nodiscard]] float FullDuration() const {
        if (duration <= 0.f) {
            return 0.f; // nothing to loop over: even an endless zero-length tween ends at once
        }
        return Endless() ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
    }
    [[nodiscard]] bool TargetDied() const { return hasTargetLife && !cold->targetLife->alive; }
    [[nodiscard]] bool HasValue() const { return valueKind != ValueKind::None || cold->plugin != nullptr; }
    [[nodiscard]] bool Has(CallbackBit bit) const { return (callbackMask & bit) != 0; }
};

static_assert(sizeof(TweenCore) == 64, "a core is one cache line");
static_assert(static_cast<int>(Ease::INTERNAL_Custom) < 128, "Ease codes fit the core's bit-field");

} // namespace Engine::detail
