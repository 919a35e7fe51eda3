#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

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
    explicit StepQueue(int capacity) { (void)capacity; }
    // When set, an unfinished current step is executed again on every update.
    explicit StepQueue(bool reexecuteWhileRunning) : reexecuteWhileRunning(reexecuteWhileRunning) {}

    // Waiting steps; the current one is not counted.
    [[nodiscard]] int Count() const { return static_cast<int>(queue.size()); }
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
    void Clear() { queue.clear(); }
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
        if (queue.empty()) {
            return;
        }
        current = std::move(queue.front());
        queue.pop_front();
        current->Execute();
    }

private:
    std::deque<std::shared_ptr<T>> queue;
    std::shared_ptr<T> current;
    bool reexecuteWhileRunning = false;
};

} // namespace Ostran::Core
