#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Ostran::Core {

// One unit of work of a StepQueue.
class QueuedStep {
public:
    virtual ~QueuedStep() = default;
    // Performs, or continues, the step's work.
    virtual void Execute() = 0;
    [[nodiscard]] virtual bool IsDone() const = 0;
};

// Runs an action once; done after the action returned (an action that throws leaves it not done).
class ActionStep final : public QueuedStep {
public:
    explicit ActionStep(std::function<void()> action) : action(std::move(action)) {}
    void Execute() override {
        if (action) {
            action();
        }
        done = true;
    }
    [[nodiscard]] bool IsDone() const override { return done; }

private:
    std::function<void()> action;
    bool done = false;
};

// Runs queued steps strictly one after another; each Update starts at most one step. A finished step
// stays current until the next one is taken, and one that never finishes blocks the queue for good.
// Steps are shared with whoever made them, who may keep watching them.
template <class T = QueuedStep>
requires std::is_base_of_v<QueuedStep, T>
class StepQueue {
public:
    StepQueue() = default;
    // Reserves room for `capacity` waiting steps up front; a negative capacity throws
    // Engine::ArgumentOutOfRangeException.
    explicit StepQueue(int capacity) {
        if (capacity < 0) {
            throw Engine::ArgumentOutOfRangeException("A step queue's capacity must not be negative, got " +
                                                      std::to_string(capacity) + ".");
        }
        queue.reserve(static_cast<std::size_t>(capacity));
    }
    // When set, an unfinished current step is executed again on every update.
    explicit StepQueue(bool reexecuteWhileRunning) : reexecuteWhileRunning(reexecuteWhileRunning) {}

    // Waiting steps; the current one is not counted.
    [[nodiscard]] int Count() const { return static_cast<int>(queue.size() - head); }
    // Waiting steps the queue holds room for without growing.
    [[nodiscard]] int Capacity() const { return static_cast<int>(queue.capacity() - head); }
    [[nodiscard]] const std::shared_ptr<T>& Current() const { return current; }

    // Null steps are ignored: the queue never holds an absent step.
    void Enqueue(std::shared_ptr<T> step) {
        if (step) {
            queue.push_back(std::move(step));
        }
    }

    void EnqueueAction(std::function<void()> action) requires std::is_convertible_v<ActionStep*, T*> {
        queue.push_back(std::make_shared<ActionStep>(std::move(action)));
    }

    // Removes the waiting steps; the current one stays.
    void Clear() {
        queue.clear();
        head = 0;
    }
    void ClearAndEnqueue(std::shared_ptr<T> step) {
        Clear();
        Enqueue(std::move(step));
    }

    void Update() {
        if (current && !current->IsDone()) {
            if (reexecuteWhileRunning) {
                current->Execute();
            }
            return;
        }
        if (head == queue.size()) {
            return;
        }
        current = std::move(queue[head++]);
        if (head == queue.size()) {
            Clear();
        } else if (head >= CompactAt && head * 2 >= queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
        current->Execute();
    }

private:
    // Taken steps stay in front of `head` until the queue empties or they are the larger part; the
    // vector keeps its reserved room throughout.
    static constexpr std::size_t CompactAt = 32;

    std::vector<std::shared_ptr<T>> queue;
    std::size_t head = 0;
    std::shared_ptr<T> current;
    bool reexecuteWhileRunning = false;
};

} // namespace Ostran::Core
