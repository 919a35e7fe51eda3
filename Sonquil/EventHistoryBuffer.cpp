/*
 * Stores records in a vector sized once and used as a ring. It fills from slot 0 upwards; once
 * full, each new record replaces the oldest and moves the start on by one. Reads count from that
 * start, so callers see records oldest first.
 */
#include "Sonquil/EventHistoryBuffer.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Sonquil {

EventHistoryBuffer::EventHistoryBuffer(int capacity) {
    if (capacity < 1) {
        throw Engine::ArgumentOutOfRangeException("History capacity is " + std::to_string(capacity) +
                                                  "; it must be at least 1");
    }
    records.resize(static_cast<std::size_t>(capacity));
}

void EventHistoryBuffer::Add(EventRecord record) {
    if (!enabled) {
        return;
    }
    if (held < capacity()) {
        records[static_cast<std::size_t>(held)] = std::move(record);
        ++held;
    } else {
        records[static_cast<std::size_t>(start)] = std::move(record);
        start = (start + 1) % capacity();
    }
    ++total;
}

const EventRecord& EventHistoryBuffer::Get(int index) const {
    if (index < 0 || index >= held) {
        throw Engine::ArgumentOutOfRangeException("History index " + std::to_string(index) + " is outside 0.." +
                                                  std::to_string(held - 1));
    }
    // The start leaves 0 only when the ring is full, so wrapping by the capacity is enough. With
    // capacity 3 and five adds, start is 2: index 0 reads slot 2, the third record, and index 2
    // reads slot 4 - 3 = 1, the fifth.
    int p = start + index;
    if (p >= held) {
        p -= capacity();
    }
    return records[static_cast<std::size_t>(p)];
}

void EventHistoryBuffer::Clear() {
    // Assigning the same size keeps the capacity while dropping the old strings and references.
    records.assign(records.size(), EventRecord{});
    start = 0;
    held = 0;
    total = 0;
}

std::string ContextNameOf(const Engine::Object* context) {
    if (!Engine::IsAlive(context)) {
        return {};
    }
    if (const auto* component = dynamic_cast<const Engine::Component*>(context)) {
        return component->gameObject().name();
    }
    return context->name();
}

} // namespace Sonquil
