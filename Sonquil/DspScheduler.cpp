#include "Sonquil/DspScheduler.h"

#include "engine/audio/AudioSettings.h"

namespace Sonquil {

DspScheduler::DspScheduler(Clock clock) : clock(std::move(clock)) {}

double DspScheduler::Now() const {
    return clock ? clock() : Engine::AudioSettings::dspTime();
}

void DspScheduler::Schedule(int type, double dspTime, Callback callback) {
    if (!callback || type < 0 || type >= static_cast<int>(tables.size())) {
        return;
    }
    tables[static_cast<std::size_t>(type)][dspTime].push_back(std::move(callback));
}

void DspScheduler::Dispatch(DspSchedulerEventType type) {
    Table& table = tables[static_cast<std::size_t>(type)];
    dueKeys.clear();
    // The clock runs on the audio thread; each key is judged against a fresh reading.
    for (const auto& [key, callbacks] : table) {
        if (Now() >= key) {
            dueKeys.push_back(key);
        }
    }
    // Swapped out so that a throwing callback leaves the scratch list empty for the next dispatch.
    std::vector<double> due;
    due.swap(dueKeys);
    for (const double key : due) {
        RunKey(table, key);
    }
    due.clear();
    dueKeys.swap(due);
}

void DspScheduler::RunKey(Table& table, double key) {
    // Walked by index with the length re-read: a callback may append under its own key, and appending may
    // move the list, so no reference into it survives a call.
    for (std::size_t i = 0;; ++i) {
        auto found = table.find(key);
        if (found == table.end() || i >= found->second.size()) {
            break;
        }
        Callback callback = std::move(found->second[i]);
        found->second[i] = nullptr;
        if (callback) {
            callback(Now());
        }
    }
    table.erase(key);
}

int DspScheduler::PendingCount(DspSchedulerEventType type) const {
    int count = 0;
    for (const auto& [key, callbacks] : tables[static_cast<std::size_t>(type)]) {
        for (const auto& callback : callbacks) {
            count += callback ? 1 : 0;
        }
    }
    return count;
}

} // namespace Sonquil
