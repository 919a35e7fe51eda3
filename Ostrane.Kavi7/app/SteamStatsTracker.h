#pragma once

#include <array>
#include <functional>

#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "engine/core/Event.h"

namespace Engine {
class IStoreClient;
struct UserStatsReceived;
} // namespace Engine

namespace Ostrane::Kavi7::App {

// The store build's statistics: play time and launches in the profile, the three counters as the
// store's user statistics. Nothing is sent to the store before its statistics were received: a counter
// pushed before then would overwrite (lower) the player's real value. Increments made meanwhile count
// locally and are added to the received values. Main thread only.
class SteamStatsTracker final : public PlayStatistics {
public:
    static constexpr std::string_view BuildingsStat = "buildings_placed";
    static constexpr std::string_view PartsStat = "parts_placed";
    static constexpr std::string_view EventsStat = "named_events";

    SteamStatsTracker(IProfileStore& profile, Engine::IStoreClient& store, std::function<bool()> statisticsAllowed,
                      PlayClock clock = {});
    ~SteamStatsTracker() override;

    void AddBuildingPlaced() override { Increment(Counter::Buildings); }
    void AddPartPlaced() override { Increment(Counter::Parts); }
    void AddNamedEvent() override { Increment(Counter::Events); }
    bool UnlockAchievement(const AchievementDefinition* achievement) override;
    void ResetStats(bool includeAchievements) override;

    [[nodiscard]] bool statsReceived() const { return received; }

    // Only play time and launches; the counters live with the store.
    [[nodiscard]] Engine::Value CaptureState() override;
    // Reads play time and launches, then asks the store for the counters.
    void RestoreState(const Engine::Value& state, std::int32_t version) override;

private:
    enum class Counter { Buildings = 0, Parts = 1, Events = 2 };

    void Increment(Counter counter);
    void OnStatsReceived(const Engine::UserStatsReceived& answer);
    int& CounterField(Counter counter);
    static std::string_view StatName(Counter counter);

    Engine::IStoreClient* store; // the engine's client, which outlives the tracker
    std::function<bool()> statisticsAllowed;
    Engine::EventToken receivedToken;
    bool received = false;
    std::array<int, 3> pending{}; // increments not yet added to received values
};

} // namespace Ostrane::Kavi7::App
