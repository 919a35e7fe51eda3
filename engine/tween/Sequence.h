#pragma once

#include "engine/tween/Tween.h"

namespace Engine {

// A tween made of tweens and callbacks placed on its own timeline. Build it before it starts playing
// (it starts on the first update after its delay); adding to a started sequence, adding a tween that
// started or already sits in a sequence, or making a cycle throws InvalidOperationException. A dead
// handle given as child is ignored. The sequence's ease maps its time onto its children's (their own
// eases apply inside), and its update type and time scale drive them all. Nested delays become part
// of the placement; an endless child plays one loop.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenHandle handle) : TweenControls(handle) {}

    operator Tween() const { return Tween(handle); }

    Sequence Append(const Tween& tween) const;
    Sequence Prepend(const Tween& tween) const;
    Sequence Insert(float atTime, const Tween& tween) const;
    // At the same time as the last appended or inserted tween.
    Sequence Join(const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(TweenCallback callback) const;
    Sequence InsertCallback(float atTime, TweenCallback callback) const;
};

} // namespace Engine
