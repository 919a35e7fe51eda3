#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Sonquil {

// One diagnostic record of the hub or a voice.
struct EventRecord {
    std::string message;
    float time = 0.0f; // DSP clock at recording, seconds
    int frame = 0;
    Engine::Ref<Engine::Object> sound;
    Engine::Ref<Engine::Object> context;
    // Taken at recording: a component's game object name, another object's own name, empty for none.
    std::string contextName;
};

// A fixed-capacity ring of the latest records; the oldest is overwritten once full.
class EventHistoryBuffer {
public:
    // Throws ArgumentOutOfRangeException for a capacity below 1.
    explicit EventHistoryBuffer(int capacity);

    // Ignored while disabled.
    void Add(EventRecord record);
    // The record at `index` counting from the oldest (0). Throws ArgumentOutOfRangeException outside
    // 0..count-1.
    [[nodiscard]] const EventRecord& Get(int index) const;
    // Drops every record and the total; the enabled switch stays.
    void Clear();

    [[nodiscard]] int count() const { return held; }
    [[nodiscard]] int capacity() const { return static_cast<int>(records.size()); }
    [[nodiscard]] bool IsFull() const { return held == capacity(); }
    // Records added since construction or the last Clear, overwritten ones included.
    [[nodiscard]] int TotalAdded() const { return total; }
    [[nodiscard]] bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

private:
    std::vector<EventRecord> records;
    int start = 0; // index of the oldest record; 0 until the buffer is full
    int held = 0;
    int total = 0;
    bool enabled = true;
};

// The name a record keeps for `context`: see EventRecord::contextName.
[[nodiscard]] std::string ContextNameOf(const Engine::Object* context);

} // namespace Sonquil
