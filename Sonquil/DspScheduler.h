#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace Sonquil {

// Which hub callback dispatches an entry. ManualA and ManualB are stored but nothing dispatches them.
enum class DspSchedulerEventType { LateUpdate = 0, FixedUpdate = 1, FrameUpdate = 2, ManualA = 3, ManualB = 4 };

// Runs callbacks on the main thread once the DSP clock has reached their time: at the first dispatch of
// their type that sees the clock at or past it, so up to one frame late and never early. Sample-exact
// starts are the engine source's job; this only tells the library that such a time has passed. Entries
// cannot be cancelled: a callback whose purpose lapsed must check its own state. Main thread only.
class DspScheduler {
public:
    // Called with the clock reading at the moment of the call.
    using Callback = std::function<void(double)>;
    using Clock = std::function<double()>;

    // Reads AudioSettings::dspTime unless given another clock (tests drive a fake one).
    explicit DspScheduler(Clock clock = {});

    // Queues `callback` under the exact time `dspTime`; callbacks under one time run in the order they
    // were queued. A missing callback or a type outside 0..4 is dropped.
    void Schedule(int type, double dspTime, Callback callback);
    // Runs every due entry of `type`. A callback queued under a key being run runs in the same dispatch;
    // one queued under another due key waits for the next. When a callback throws, the exception goes on
    // to the caller and the entries after it run at the next dispatch.
    void Dispatch(DspSchedulerEventType type);

    [[nodiscard]] double Now() const;
    // Entries waiting under `type`.
    [[nodiscard]] int PendingCount(DspSchedulerEventType type) const;

private:
    using Table = std::map<double, std::vector<Callback>>;

    void RunKey(Table& table, double key);

    Clock clock;
    std::array<Table, 5> tables;
    std::vector<double> dueKeys; // scratch, kept to avoid allocating every frame
};

} // namespace Sonquil
