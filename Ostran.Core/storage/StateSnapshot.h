#pragma once

#include <memory>
#include <utility>

#include "engine/io/Value.h"

namespace Ostran::Core {

// A saveable's state copied out at one moment, turned into its saved value later. The save takes a
// snapshot of every saveable on the main thread and builds and encodes the values on the worker pool,
// so the game may change on as soon as the snapshots are taken.
class IStateSnapshot {
public:
    virtual ~IStateSnapshot() = default;
    // Called at most once, on any thread: touches nothing but the snapshot's own data. Gives what the
    // saveable's CaptureState gave at the moment the snapshot was taken.
    [[nodiscard]] virtual Engine::Value Build() = 0;
};

// A snapshot that is its value already: the form of every saveable whose state is small.
class ValueSnapshot final : public IStateSnapshot {
public:
    explicit ValueSnapshot(Engine::Value value) : value(std::move(value)) {}
    [[nodiscard]] Engine::Value Build() override { return std::move(value); }

private:
    Engine::Value value;
};

} // namespace Ostran::Core
