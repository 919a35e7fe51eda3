/*
 * Builds a sequence's timeline: a list of items ordered by start time, each a nested tween or a
 * callback, plus a total duration. The public methods pass through Buildable, pick a time and hand
 * over to Nest for tweens or Place for callbacks, while Shift makes room at the front. Changes to
 * the timeline end in Propagate, so enclosing sequences grow too. The state lives in pooled cores
 * found by handle, and a dead sequence handle makes the calls return without effect.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/tween/detail/TweenPool.h"

namespace Engine {

namespace {

using detail::NoCore;
using detail::SequenceItem;
using detail::TweenCore;
using detail::TweenPool;

// The sequence's core when it can still be built on, else null (dead handle).
TweenCore* Buildable(TweenHandle handle) {
    TweenCore* core = TweenPool::Instance().Find(handle);
    if (core != nullptr && core->started) {
        throw InvalidOperationException("Sequence cannot take new entries once it has started playing; build it "
                                        "completely before its first update");
    }
    return core;
}

void CheckChild(TweenHandle sequence, TweenHandle child, const TweenCore& core) {
    if (core.parent != NoCore) {
        throw InvalidOperationException("Tween already sits in a sequence; a tween can be nested only once");
    }
    if (core.started) {
        throw InvalidOperationException("Tween has already started playing; nest tweens right after creating them");
    }
    auto& pool = TweenPool::Instance();
    // Starts at the sequence itself and climbs to the outermost parent, so nesting a sequence into
    // itself or into one of its descendants is caught.
    for (std::uint32_t at = sequence.index; at != NoCore; at = pool.At(at).parent) {
        if (at == child.index) {
            throw InvalidOperationException("Sequence cannot contain itself");
        }
    }
}

// A nested sequence that grows after being nested makes its parents grow with it.
void Propagate(const TweenCore& sequence) {
    auto& pool = TweenPool::Instance();
    const TweenCore* child = &sequence;
    while (child->parent != NoCore) {
        TweenCore& parent = pool.At(child->parent);
        for (SequenceItem& item : parent.cold->items) {
            if (item.child != NoCore && &pool.At(item.child) == child) {
                // The item keeps its start and takes the new length: one at 2 growing from 1 to 3
                // seconds lifts a parent duration of 3 to 5. Later items stay where they are.
                item.length = child->FullDuration();
                parent.duration = std::max(parent.duration, item.start + item.length);
            }
        }
        child = &parent;
    }
}

void Place(TweenCore& sequence, SequenceItem item) {
    // upper_bound puts the item behind those with the same start, so entries at equal times keep
    // the order they were added in.
    const auto at = std::upper_bound(sequence.cold->items.begin(), sequence.cold->items.end(), item.start,
                                     [](float start, const SequenceItem& other) { return start < other.start; });
    sequence.duration = std::max(sequence.duration, item.start + item.length);
    sequence.cold->items.insert(at, std::move(item));
    Propagate(sequence);
}

// Moves a root tween into the sequence at `time`; its delay becomes part of its place.
void Nest(TweenHandle sequenceHandle, float time, const Tween& tween) {
    TweenCore* sequence = Buildable(sequenceHandle);
    auto& pool = TweenPool::Instance();
    TweenCore* child = pool.Find(tween.Handle());
    if (sequence == nullptr || child == nullptr) {
        return;
    }
    CheckChild(sequenceHandle, tween.Handle(), *child);
    if (child->Endless()) {
        child->loops = 1;
    }
    child->parent = sequenceHandle.index;
    pool.NoteNested();
    // The delay is folded into the start and then cleared so it does not count twice.
    // lastInsertTime keeps the time before the delay: a tween with delay 1 placed at 2 starts at
    // 3, yet a joined one is placed at 2.
    const float start = time + child->delay;
    child->delay = 0.f;
    child->delayElapsed = 0.f;
    sequence->cold->lastInsertTime = time;
    Place(*sequence, SequenceItem{tween.Handle().index, start, child->FullDuration(), {}});
}

void Shift(TweenCore& sequence, float by) {
    // Moving the items by one common amount keeps them sorted.
    for (SequenceItem& item : sequence.cold->items) {
        item.start += by;
    }
    sequence.duration += by;
    sequence.cold->lastInsertTime += by;
    Propagate(sequence);
}

} // namespace

Sequence Sequence::Append(const Tween& tween) const {
    if (const TweenCore* core = Buildable(handle)) {
        Nest(handle, core->duration, tween);
    }
    return *this;
}

Sequence Sequence::Prepend(const Tween& tween) const {
    TweenCore* core = Buildable(handle);
    const TweenCore* child = TweenPool::Instance().Find(tween.Handle());
    if (core == nullptr || child == nullptr) {
        return *this;
    }
    // Nest checks again, but a throw has to come before Shift moves the entries.
    CheckChild(handle, tween.Handle(), *child);
    // Measured before Nest clears the delay and cuts an endless child to one loop.
    const float length = child->delay + (child->Endless() ? child->duration : child->FullDuration());
    Shift(*core, length);
    Nest(handle, 0.f, tween);
    return *this;
}

Sequence Sequence::Insert(float atTime, const Tween& tween) const {
    Nest(handle, std::max(0.f, atTime), tween);
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    if (const TweenCore* core = Buildable(handle)) {
        Nest(handle, core->cold->lastInsertTime, tween);
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (TweenCore* core = Buildable(handle)) {
        // No item is stored for a gap; the longer duration alone makes the next Append start
        // later.
        core->duration += std::max(0.f, seconds);
        Propagate(*core);
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (TweenCore* core = Buildable(handle)) {
        Shift(*core, std::max(0.f, seconds));
    }
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback callback) const {
    if (TweenCore* core = Buildable(handle)) {
        // Callbacks leave lastInsertTime alone, so a following Join still lines up with the last
        // tween.
        Place(*core, SequenceItem{NoCore, core->duration, 0.f, std::move(callback)});
    }
    return *this;
}

Sequence Sequence::InsertCallback(float atTime, TweenCallback callback) const {
    if (TweenCore* core = Buildable(handle)) {
        // A callback past the end stretches the sequence: at 5 in a 3 second one, the duration
        // becomes 5.
        Place(*core, SequenceItem{NoCore, std::max(0.f, atTime), 0.f, std::move(callback)});
    }
    return *this;
}

} // namespace Engine
