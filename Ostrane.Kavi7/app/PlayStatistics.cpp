/*
 * Keeps the player's counters and moves them in and out of the profile. Initialize registers with
 * the profile store, which hands the stored entry to RestoreState and asks CaptureState for a new
 * one at each save. The play time and launch fields keep the values from earlier runs, and this
 * run's share is added only when a total is read or captured.
 */
#include "Ostrane.Kavi7/app/PlayStatistics.h"

#include <array>
#include <cmath>
#include <limits>

#include "Ostrane.Kavi7/app/IProfileStore.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Time.h"

namespace Ostrane::Kavi7::App {

namespace {

constexpr std::array<std::string_view, 5> EventNames{"photo", "share", "night", "tour", "festival"};

} // namespace

bool IsNamedEvent(std::string_view name) {
    for (std::string_view known : EventNames) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

// A null state, which the profile store passes when it has no entry, is not a dictionary and so
// reads as 0 for every counter.
int ReadCounter(const Engine::Value& state, std::string_view key) {
    if (state.kind() != Engine::ValueKind::Dictionary) {
        return 0;
    }
    const Engine::Value* entry = state.AsDictionary().Find(key);
    if (entry == nullptr || entry->IsNull()) {
        return 0;
    }
    if (entry->kind() != Engine::ValueKind::Int32) {
        Engine::Debug::LogWarning("The profile's statistic '" + std::string(key) + "' is not a whole number; reads 0");
        return 0;
    }
    return entry->AsInt32();
}

PlayStatistics::PlayStatistics(IProfileStore& profileStore, PlayClock playClock)
    : profile(&profileStore), clock(std::move(playClock)) {
    // Calling an empty std::function would throw, so the engine's clock takes its place.
    if (!clock) {
        clock = [] { return Engine::Time::realtimeSinceStartupAsDouble(); };
    }
}

PlayStatistics::~PlayStatistics() {
    if (registered) {
        profile->Unregister(*this);
    }
}

void PlayStatistics::Initialize() {
    // Set before the call, so the destructor also unregisters when restoring throws after the
    // store has already taken the pointer.
    registered = true;
    profile->Register(*this, true);
}

int PlayStatistics::SessionSeconds() const {
    const double seconds = std::floor(clock());
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(seconds >= 0.)) {
        return 0;
    }
    // The limit is tested before the cast, since converting a double outside the range of int is
    // undefined. A clock at 59.9 gives 59.
    return seconds >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(seconds);
}

int PlayStatistics::TotalPlaySeconds() const {
    // Saturates: a counter that wrapped would tell the player they never played.
    const long long total = static_cast<long long>(playSeconds) + SessionSeconds();
    return total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(total);
}

void PlayStatistics::ResetStats(bool) {
    playSeconds = 0;
    launches = 0;
    buildings = 0;
    parts = 0;
}

// The five names all raise the same counter. The count goes through the virtual AddNamedEvent, so
// a derived tracker that overrides it sees these events too.
bool PlayStatistics::CountNamedEvent(std::string_view name) {
    if (!IsNamedEvent(name)) {
        return false;
    }
    AddNamedEvent();
    return true;
}

Engine::Value PlayStatistics::CaptureState() {
    Engine::ValueDictionary state;
    state.Set(std::string(PlayStatsKeys::PlaySeconds), static_cast<std::int32_t>(TotalPlaySeconds()));
    // At the largest int the count stays put instead of overflowing. With 3 launches read, every
    // save of this run writes 4.
    const std::int32_t nextLaunch = launches == std::numeric_limits<int>::max() ? launches : launches + 1;
    state.Set(std::string(PlayStatsKeys::Launches), nextLaunch);
    state.Set(std::string(PlayStatsKeys::Buildings), static_cast<std::int32_t>(buildings));
    state.Set(std::string(PlayStatsKeys::Parts), static_cast<std::int32_t>(parts));
    state.Set(std::string(PlayStatsKeys::NamedEvents), static_cast<std::int32_t>(namedEvents));
    return state;
}

void PlayStatistics::RestoreState(const Engine::Value& state, std::int32_t) {
    playSeconds = ReadCounter(state, PlayStatsKeys::PlaySeconds);
    launches = ReadCounter(state, PlayStatsKeys::Launches);
    buildings = ReadCounter(state, PlayStatsKeys::Buildings);
    parts = ReadCounter(state, PlayStatsKeys::Parts);
    namedEvents = ReadCounter(state, PlayStatsKeys::NamedEvents);
}

} // namespace Ostrane::Kavi7::App
