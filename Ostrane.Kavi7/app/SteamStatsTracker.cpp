/*
 * Counts buildings, parts and named events locally and mirrors the totals to the store.
 * RestoreState starts a cycle: it zeroes the counters and requests the store's values, and
 * OnStatsReceived later merges them with what was counted in between. The received flag separates
 * the two phases: before it is set, Increment only collects, and afterwards it sends each new
 * total if statistics are allowed.
 */
#include "Ostrane.Kavi7/app/SteamStatsTracker.h"

#include "engine/core/Debug.h"
#include "engine/store/StoreClient.h"

namespace Ostrane::Kavi7::App {

SteamStatsTracker::SteamStatsTracker(IProfileStore& profile, Engine::IStoreClient& client,
                                     std::function<bool()> allowed, PlayClock clock)
    : PlayStatistics(profile, std::move(clock)), store(&client), statisticsAllowed(std::move(allowed)) {}

// The handler captures this, so it must be removed before the tracker goes.
SteamStatsTracker::~SteamStatsTracker() {
    if (receivedToken) {
        store->UserStatsReceivedEvent().Remove(receivedToken);
    }
}

std::string_view SteamStatsTracker::StatName(Counter counter) {
    switch (counter) {
    case Counter::Buildings:
        return BuildingsStat;
    case Counter::Parts:
        return PartsStat;
    case Counter::Events:
        return EventsStat;
    }
    return {};
}

int& SteamStatsTracker::CounterField(Counter counter) {
    switch (counter) {
    case Counter::Buildings:
        return buildings;
    case Counter::Parts:
        return parts;
    case Counter::Events:
        // Events leaves the switch for the return below, which gives every path a valid reference.
        break;
    }
    return namedEvents;
}

// Takes the base class's state and strips the three counters, so the profile holds no second copy
// that could disagree with the store.
Engine::Value SteamStatsTracker::CaptureState() {
    Engine::ValueDictionary state = PlayStatistics::CaptureState().AsDictionary();
    state.Remove(PlayStatsKeys::Buildings);
    state.Remove(PlayStatsKeys::Parts);
    state.Remove(PlayStatsKeys::NamedEvents);
    return state;
}

void SteamStatsTracker::RestoreState(const Engine::Value& state, std::int32_t) {
    playSeconds = ReadCounter(state, PlayStatsKeys::PlaySeconds);
    launches = ReadCounter(state, PlayStatsKeys::Launches);
    // Back to the collecting phase: until the new answer arrives, increments go to pending again.
    received = false;
    pending = {};
    buildings = parts = namedEvents = 0;
    if (!store->IsInitialized()) {
        Engine::Debug::LogError("The store is not running; statistics are counted for this run only");
        return;
    }
    // A later restore keeps the first subscription; a second handler would process each answer
    // twice. It is added before the request so that the answer finds it.
    if (!receivedToken) {
        receivedToken = store->UserStatsReceivedEvent().Add(
            [this](const Engine::UserStatsReceived& answer) { OnStatsReceived(answer); });
    }
    if (!store->RequestCurrentStats()) {
        Engine::Debug::LogWarning("The store refused the statistics request; statistics are counted locally");
    }
}

void SteamStatsTracker::OnStatsReceived(const Engine::UserStatsReceived& answer) {
    if (answer.result != Engine::StoreResult::Ok) {
        Engine::Debug::LogWarning("The store's statistics could not be read; nothing is sent this run");
        return;
    }
    for (Counter counter : {Counter::Buildings, Counter::Parts, Counter::Events}) {
        std::int32_t value = 0;
        if (!store->GetStat(StatName(counter), value)) {
            Engine::Debug::LogWarning("The store has no statistic " + std::string(StatName(counter)));
            return;
        }
        // Assigned, not added, because the field already contains the pending increments. With 40
        // in the store and 3 counted meanwhile, field and pending are both 3, and the result is
        // 43.
        CounterField(counter) = value + pending[static_cast<size_t>(counter)];
    }
    received = true;
    // Noted before pending is cleared; without new increments the store already has these totals
    // and nothing needs sending.
    const bool anyPending = pending != std::array<int, 3>{};
    pending = {};
    if (anyPending && statisticsAllowed && statisticsAllowed()) {
        for (Counter counter : {Counter::Buildings, Counter::Parts, Counter::Events}) {
            store->SetStat(StatName(counter), CounterField(counter));
        }
        store->StoreStats();
    }
}

void SteamStatsTracker::Increment(Counter counter) {
    ++CounterField(counter);
    if (!received) {
        ++pending[static_cast<size_t>(counter)];
        return;
    }
    // An empty function counts as not allowed. The local total still grows, and since whole totals
    // are sent, the next permitted send includes the increments held back.
    if (statisticsAllowed && statisticsAllowed()) {
        store->SetStat(StatName(counter), CounterField(counter));
        store->StoreStats();
    }
}

// Depends neither on received statistics nor on statisticsAllowed. True means the unlock was
// handed to the store, not that the store confirmed it.
bool SteamStatsTracker::UnlockAchievement(const AchievementDefinition* achievement) {
    if (achievement == nullptr) {
        return false;
    }
    if (!store->IsInitialized()) {
        Engine::Debug::LogError("The store is not running; achievement " + achievement->name + " not unlocked");
        return false;
    }
    store->SetAchievement(achievement->name);
    store->StoreStats();
    return true;
}

void SteamStatsTracker::ResetStats(bool includeAchievements) {
    // Without a running store the local values stay as they are too.
    if (!store->IsInitialized()) {
        Engine::Debug::LogError("The store is not running; statistics not reset");
        return;
    }
    playSeconds = launches = buildings = parts = 0;
    pending = {};
    store->ResetAllStats(includeAchievements);
}

} // namespace Ostrane::Kavi7::App
