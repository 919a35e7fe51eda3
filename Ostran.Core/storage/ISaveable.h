#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Ostran.Core/storage/StateSnapshot.h"
#include "engine/io/Value.h"
#include "engine/scene/Behaviour.h"

namespace Ostran::Core {

// Anything whose state goes into a save or the profile. The owner stores CaptureState's value under
// Key() (unique among the owner's saveables, the same when writing and reading) and hands it back to
// RestoreState with the file's format version.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    [[nodiscard]] virtual std::string Key() const = 0;
    // As a rule a string-keyed dictionary of plain values.
    [[nodiscard]] virtual Engine::Value CaptureState() = 0;
    virtual void RestoreState(const Engine::Value& state, std::int32_t version) = 0;
    // CaptureState's value as a snapshot to build later, on any thread (the awaitable save builds and
    // encodes on the worker pool). A saveable whose state is large overrides it to copy only its plain
    // records here; the default captures the value at once.
    [[nodiscard]] virtual std::unique_ptr<IStateSnapshot> CaptureSnapshot() {
        return std::make_unique<ValueSnapshot>(CaptureState());
    }
};

// A scene component that saves nothing: empty key, null state, restores nothing. Base of components
// that only sometimes save.
class SaveableComponent : public Engine::Behaviour, public ISaveable {
public:
    [[nodiscard]] std::string Key() const override { return {}; }
    [[nodiscard]] Engine::Value CaptureState() override { return {}; }
    void RestoreState(const Engine::Value&, std::int32_t) override {}
};

} // namespace Ostran::Core
