#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/scene/Component.h"
#include "engine/scene/detail/BehaviourList.h"

namespace Engine {

namespace detail {
// Virtual dispatch, for behaviours whose type was not known where they were added.
extern const FrameCalls VirtualFrameCalls;

template <class T>
const FrameCalls& FrameCallsOf();

} // namespace detail

// Base of scripts. Callbacks, in the order an object meets them:
// - Awake: once, the first time the game object is active in the hierarchy (even if the behaviour is
//   disabled), inside AddComponent / Instantiate / SetActive.
// - OnEnable / OnDisable: each time the behaviour becomes active-and-enabled or stops being so.
// - Start: once, before the first Update, in the frame's Start phase. A behaviour made during Update
//   starts in the next frame and gets no Update in the frame it was made.
// - FixedUpdate, Update, LateUpdate: every step/frame while active, enabled and started.
// - OnDestroy: once, when it is destroyed, if Awake ran.
// Override the callbacks as public members. An exception thrown from a callback is logged and the
// frame goes on.
class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    [[nodiscard]] bool enabled() const { return flags.enabled; }
    void SetEnabled(bool value);
    // Enabled and its game object active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) { static_cast<void>(hasFocus); }
    virtual void OnApplicationQuit() {}

    // A Start that is itself a coroutine: override it to return the routine. It is started right after
    // Start(), in the same Start phase, so its first step runs where Start does.
    virtual Coroutine StartRoutine() { return {}; }

    // Coroutines owned by this behaviour (engine/runtime/Coroutine.h). StartCoroutine runs the routine at
    // once to its first suspension; on an inactive game object it logs an error and starts nothing. The
    // coroutines end when the game object is deactivated or the behaviour destroyed, not when the
    // behaviour is only disabled. StopCoroutine ignores stale handles and those of other owners.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend struct detail::SceneInternals;
    friend class detail::BehaviourList;

    // Its entry in the frame lists' table (detail::Records()); its flags are in Component's.
    std::int32_t frameRecord;
};

namespace detail {

// Compares the type of &T::Update with Behaviour's own: a type that inherits the empty default gets
// the base's member pointer type. Callbacks we cannot see (non-public overrides) count as overridden.
template <class T>
constexpr std::uint8_t CallbackMaskOf() {
    std::uint8_t mask = 0;
    if constexpr (requires {
                      &T::Start;
                      &T::StartRoutine;
                  }) {
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()> ||
                      !std::is_same_v<decltype(&T::StartRoutine), Coroutine (Behaviour::*)()>) {
            mask |= HasStart;
        }
    } else {
        mask |= HasStart;
    }
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) {
            mask |= HasUpdate;
        }
    } else {
        mask |= HasUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) {
            mask |= HasLateUpdate;
        }
    } else {
        mask |= HasLateUpdate;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) {
            mask |= HasFixedUpdate;
        }
    } else {
        mask |= HasFixedUpdate;
    }
    return mask;
}

// Calls `call` for each behaviour still on entries[begin, end); an exception is logged against the
// behaviour and the run goes on.
template <class Call>
void RunEach(const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end, Call call) {
    for (std::size_t i = begin; i < end && i < entries.size(); ++i) {
        if (Behaviour* behaviour = entries[i]) {
            GuardedCall([&] { call(*behaviour); }, behaviour, "A behaviour callback");
        }
    }
}

// A callback T declares publicly is called as T's own, without virtual dispatch: a behaviour made as a T
// is exactly a T. One T hides (non-public) is reached through the virtual table.
template <class T>
const FrameCalls& FrameCallsOf() {
    static constexpr FrameCalls calls{
        [](const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end) {
            RunEach(entries, begin, end, [](Behaviour& b) {
                if constexpr (requires(T & t) { t.T::FixedUpdate(); }) {
                    static_cast<T&>(b).T::FixedUpdate();
                } else {
                    b.FixedUpdate();
                }
            });
        },
        [](const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end) {
            RunEach(entries, begin, end, [](Behaviour& b) {
                if constexpr (requires(T & t) { t.T::Update(); }) {
                    static_cast<T&>(b).T::Update();
                } else {
                    b.Update();
                }
            });
        },
        [](const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end) {
            RunEach(entries, begin, end, [](Behaviour& b) {
                if constexpr (requires(T & t) { t.T::LateUpdate(); }) {
                    static_cast<T&>(b).T::LateUpdate();
                } else {
                    b.LateUpdate();
                }
            });
        },
    };
    return calls;
}

} // namespace detail

} // namespace Engine
