#pragma once

namespace Engine {

class Collider;

// Implemented by behaviours that react to trigger zones (a behaviour derives from Behaviour and from
// this). When a trigger collider and another collider start, keep on or stop overlapping, and one of
// the two has a Rigidbody, every listener on each side's object (and on the object of that side's
// Rigidbody, when it is another one) hears about the other side. The calls come from the fixed step,
// after FixedUpdate, in a fixed order (pairs by the colliders' instance ids). Listeners are called
// whether or not their behaviour is enabled. An exception is logged and the other calls go on.
class TriggerListener {
public:
    // The first fixed step in which the two overlap.
    virtual void OnTriggerEnter(Collider& other) { static_cast<void>(other); }
    // Every later fixed step while they still overlap.
    virtual void OnTriggerStay(Collider& other) { static_cast<void>(other); }
    // The first fixed step in which they no longer overlap, also when one side was disabled,
    // deactivated or destroyed. `other` is null when the other collider was destroyed.
    virtual void OnTriggerExit(Collider* other) { static_cast<void>(other); }

protected:
    TriggerListener() = default;
    TriggerListener(const TriggerListener&) = default;
    TriggerListener& operator=(const TriggerListener&) = default;
    ~TriggerListener() = default;
};

} // namespace Engine
